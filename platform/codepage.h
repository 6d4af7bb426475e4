// Conversions between UTF-16 and the ANSI code page, and lead-byte
// classification for double-byte code pages.
//
// On Windows the ANSI code page is the system's (CP_ACP). Elsewhere it is
// 1252 unless the environment variable LEXORA_CODEPAGE names another one
// (936 and 1252 at least), read once per process; 1252 is converted by our own table, others
// through iconv. A character that the code page cannot hold becomes a
// close character where the conversion offers one, else "?".
#ifndef LEXORA_PLATFORM_CODEPAGE_H_
#define LEXORA_PLATFORM_CODEPAGE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace lexora::platform {

// The ANSI code page in force for the process.
unsigned int AnsiCodePage();

// Whether code page cp is supported by these functions.
bool IsCodePageSupported(unsigned int cp);

// True when c is a lead byte of a double-byte character in cp (always
// false in a single-byte code page).
bool IsLeadByte(unsigned int cp, unsigned char c);
bool IsDoubleByteCodePage(unsigned int cp);

// UTF-16 (n units; NULs are converted like any other character) to code
// page cp. *lossy, when given, is set when some character had to be
// replaced.
std::string WideToCodePage(unsigned int cp, const OLECHAR* s, size_t n,
                           bool* lossy = nullptr);
// Code page cp (n bytes) to UTF-16. A byte that the code page does not
// define becomes what the system conversion gives (U+FFFD elsewhere).
std::u16string CodePageToWide(unsigned int cp, const char* s, size_t n);

// UTF-8 and UTF-16. Invalid UTF-8 is decoded as U+FFFD; an unpaired
// surrogate is encoded as U+FFFD.
std::u16string Utf8ToWide(const std::string& s);
std::string WideToUtf8(std::u16string_view s);
// Appends the UTF-8 bytes of code point c to *out; a surrogate or a value
// past U+10FFFF is appended as U+FFFD.
void AppendUtf8(std::string* out, char32_t c);

// Shorthands for the ANSI code page.
inline std::string WideToAnsi(const OLECHAR* s, size_t n) {
  return WideToCodePage(AnsiCodePage(), s, n);
}
inline std::u16string AnsiToWide(const char* s, size_t n) {
  return CodePageToWide(AnsiCodePage(), s, n);
}

}  // namespace lexora::platform

#endif  // LEXORA_PLATFORM_CODEPAGE_H_

// Text conversions between the encodings the project meets: the ANSI code
// page of the dictionary files, UTF-16 BSTRs of the dictionary object, and
// the UTF-8 of everything on Linux.
#ifndef LEXORA_PLATFORM_TEXT_H_
#define LEXORA_PLATFORM_TEXT_H_

#include <cstddef>
#include <string>

#include "platform/win_types.h"

namespace lexora {

// Text in code page cp (n bytes) as UTF-8, and UTF-8 text in code page cp
// (invalid UTF-8 is read as U+FFFD; what cp cannot hold becomes a close
// character or "?").
std::string CodePageToUtf8(unsigned int cp, const char* s, size_t n);
std::string Utf8ToCodePage(unsigned int cp, const std::string& utf8);

// Text in the ANSI code page (n bytes), and a BSTR, as UTF-8.
std::string AnsiToUtf8(const char* s, size_t n);
std::string BstrToUtf8(BSTR s);

// A new BSTR of UTF-8 text (invalid bytes become U+FFFD); null when memory
// runs out. The caller frees it.
BSTR Utf8ToBstr(const std::string& utf8);

// A new BSTR of text in code page cp (n bytes), as CodePageToWide converts
// it; null when memory runs out. The caller frees it.
BSTR CodePageToBstr(unsigned int cp, const char* s, size_t n);

}  // namespace lexora

#endif  // LEXORA_PLATFORM_TEXT_H_

#include "platform/text.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/bstr.h"
#include "platform/codepage.h"

namespace lexora {

namespace {

// Whether the n bytes at s are all below 0x80, eight at a time.
bool AllAscii(const char* s, size_t n) {
  size_t i = 0;
  uint64_t high = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, s + i, sizeof(x));
    high |= x;
  }
  for (; i < n; ++i) high |= static_cast<unsigned char>(s[i]);
  return (high & 0x8080808080808080ull) == 0;
}

}  // namespace

std::string CodePageToUtf8(unsigned int cp, const char* s, size_t n) {
  // Every code page the conversions take is ASCII below 0x80, and ASCII is
  // its own UTF-8: such text (most of a dictionary's) is copied as it is.
  if (s == nullptr || n == 0) return std::string();
  if (AllAscii(s, n)) return std::string(s, n);
  return platform::WideToUtf8(platform::CodePageToWide(cp, s, n));
}

std::string Utf8ToCodePage(unsigned int cp, const std::string& utf8) {
  const std::u16string wide = platform::Utf8ToWide(utf8);
  // OLECHAR is a 16-bit unit on every platform, char16_t only outside
  // Windows.
  return platform::WideToCodePage(
      cp, reinterpret_cast<const OLECHAR*>(wide.data()), wide.size());
}

std::string AnsiToUtf8(const char* s, size_t n) {
  return CodePageToUtf8(platform::AnsiCodePage(), s, n);
}

std::string BstrToUtf8(BSTR s) {
  if (s == nullptr) return std::string();
  return platform::WideToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(s), SysStringLen(s)));
}

BSTR Utf8ToBstr(const std::string& utf8) {
  const std::u16string wide = platform::Utf8ToWide(utf8);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
}

BSTR CodePageToBstr(unsigned int cp, const char* s, size_t n) {
  if (s == nullptr) n = 0;
  // Text of ASCII (most of a dictionary's) is its own UTF-16, unit for
  // byte, in every code page the conversions take: it goes straight into
  // the string.
  if (AllAscii(s, n)) {
    if (n > UINT_MAX) return nullptr;
    BSTR out = SysAllocStringLen(nullptr, static_cast<unsigned int>(n));
    if (out == nullptr) return nullptr;
    for (size_t i = 0; i < n; ++i)
      out[i] = static_cast<OLECHAR>(static_cast<unsigned char>(s[i]));
    return out;
  }
  const std::u16string wide = platform::CodePageToWide(cp, s, n);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
}

}  // namespace lexora

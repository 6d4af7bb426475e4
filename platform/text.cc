#include "platform/text.h"

#include "platform/bstr.h"
#include "platform/codepage.h"

namespace lexora {

std::string CodePageToUtf8(unsigned int cp, const char* s, size_t n) {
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

}  // namespace lexora

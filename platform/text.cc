#include "platform/text.h"

#include "platform/bstr.h"
#include "platform/codepage.h"

namespace lexora {

std::string AnsiToUtf8(const char* s, size_t n) {
  return platform::WideToUtf8(platform::AnsiToWide(s, n));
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

#include "component/default_path.h"

#include <cstring>

#include "platform/codepage.h"

namespace lexora {

bool MakeDefaultDictionaryPath(const char* moduleName, char separator,
                               unsigned int cp, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (moduleName == nullptr) return false;
  const size_t n = std::strlen(moduleName);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(moduleName);
  size_t cut = 0;  // bytes kept: up to and including the last separator
  bool found = false;
  for (size_t i = 0; i < n;) {
    if (platform::IsLeadByte(cp, p[i]) && i + 1 < n) {
      i += 2;
      continue;
    }
    if (p[i] == static_cast<unsigned char>(separator)) {
      cut = i + 1;
      found = true;
    }
    ++i;
  }
  const size_t nameLength = sizeof(kDefaultDictionaryName) - 1;
  if (!found || cut + nameLength + 1 > size) return false;
  std::memcpy(out, moduleName, cut);
  std::memcpy(out + cut, kDefaultDictionaryName, nameLength + 1);
  return true;
}

}  // namespace lexora

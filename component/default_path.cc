#include "component/default_path.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/module_path.h"

namespace lexora {

namespace {

// Room for a module's full name when the default dictionary is looked for
// outside the module's folder.
constexpr size_t kFullModuleNameRoom = 4096;

// The bytes of name up to and including its last separator; false when it
// holds none. Trail bytes of double-byte characters are skipped.
bool FolderLength(const char* name, size_t n, char separator, unsigned int cp,
                  size_t* length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  bool found = false;
  for (size_t i = 0; i < n;) {
    if (platform::IsLeadByte(cp, p[i]) && i + 1 < n) {
      i += 2;
      continue;
    }
    if (p[i] == static_cast<unsigned char>(separator)) {
      *length = i + 1;
      found = true;
    }
    ++i;
  }
  return found;
}

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

}  // namespace

bool MakeDefaultDictionaryPath(const char* moduleName, char separator,
                               unsigned int cp, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  if (moduleName == nullptr) return false;
  size_t cut = 0;  // bytes kept: up to and including the last separator
  if (!FolderLength(moduleName, std::strlen(moduleName), separator, cp, &cut))
    return false;
  const size_t nameLength = sizeof(kDefaultDictionaryName) - 1;
  if (cut + nameLength + 1 > size) return false;
  std::memcpy(out, moduleName, cut);
  std::memcpy(out + cut, kDefaultDictionaryName, nameLength + 1);
  return true;
}

std::string ChooseDefaultDictionary(const char* overridePath,
                                    const std::string& moduleName,
                                    char separator, unsigned int cp,
                                    const char* installed) {
  if (overridePath != nullptr && overridePath[0] != '\0') return overridePath;
  // A name with a NUL inside is not a file's name.
  if (moduleName.empty() || moduleName.find('\0') != std::string::npos)
    return std::string();
  size_t folder = 0;
  if (installed != nullptr && installed[0] != '\0' &&
      FolderLength(moduleName.data(), moduleName.size(), separator, cp,
                   &folder)) {
    const std::string candidate = moduleName.substr(0, folder) + installed;
    if (Exists(candidate)) return candidate;
  }
  // A name that does not fit the room would have been cut, and a cut name
  // can name another folder.
  if (moduleName.size() >= kModulePathRoom) return std::string();
  char path[kModulePathRoom];
  if (!MakeDefaultDictionaryPath(moduleName.c_str(), separator, cp, path,
                                 sizeof(path)))
    return std::string();
  return path;
}

std::string FindDefaultDictionary(const char* installed) {
  std::vector<char> name(kFullModuleNameRoom);
  const size_t n = platform::ModuleFileName(name.data(), name.size());
  // A name that filled the buffer was cut.
  const std::string moduleName =
      (n == 0 || n >= name.size()) ? std::string() : std::string(name.data(), n);
  return ChooseDefaultDictionary(std::getenv(kDefaultDictionaryVariable),
                                 moduleName, platform::PathSeparator(),
                                 platform::ModuleNameCodePage(), installed);
}

char DictionaryListSeparator(char pathSeparator) {
  return pathSeparator == '/' ? ':' : ';';
}

std::vector<std::string> ListedDictionaries(const char* value,
                                            char separator) {
  std::vector<std::string> paths;
  if (value == nullptr) return paths;
  const std::string text = value;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) paths.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (paths.size() < 2) paths.clear();
  return paths;
}

std::vector<std::string> FindDefaultDictionaries(const char* installed) {
  std::vector<std::string> paths = ListedDictionaries(
      std::getenv(kDefaultDictionaryVariable),
      DictionaryListSeparator(platform::PathSeparator()));
  if (!paths.empty()) return paths;
  std::string one = FindDefaultDictionary(installed);
  if (!one.empty()) paths.push_back(std::move(one));
  return paths;
}

}  // namespace lexora

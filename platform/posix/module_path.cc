// The module outside Windows is the shared library or executable that
// holds this code, found with dladdr. File names are UTF-8 here, so a path
// from the interface is converted to UTF-8, not to the ANSI code page.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/module_path.h"

namespace lexora::platform {

namespace {

// Any function of this file tells dladdr which module to name.
void ModuleAnchor() {}

std::string ModulePathString() {
  Dl_info info;
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&ModuleAnchor), &info,
              reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
    return std::string();
  // The executable has an empty name in the link map, and dladdr then
  // reports argv[0], which may be relative or a bare name found in PATH.
  if (map != nullptr && map->l_name != nullptr && map->l_name[0] == '\0') {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(buf)) return std::string();
    return std::string(buf, static_cast<size_t>(n));
  }
  if (info.dli_fname == nullptr || info.dli_fname[0] == '\0')
    return std::string();
  if (info.dli_fname[0] == '/') return info.dli_fname;
  char* full = realpath(info.dli_fname, nullptr);
  if (full == nullptr) return std::string();
  std::string result(full);
  std::free(full);
  return result;
}

}  // namespace

char PathSeparator() { return '/'; }

size_t ModuleFileName(char* buf, size_t size) {
  if (buf == nullptr || size == 0) return 0;
  const std::string name = ModulePathString();
  if (name.empty()) {
    buf[0] = '\0';
    return 0;
  }
  if (name.size() >= size) {
    std::memcpy(buf, name.data(), size - 1);
    buf[size - 1] = '\0';
    return size;
  }
  std::memcpy(buf, name.data(), name.size() + 1);
  return name.size();
}

std::string PathFromWide(const OLECHAR* s, size_t n) {
  if (s == nullptr) return std::string();
  return WideToUtf8(std::u16string(s, n));
}

}  // namespace lexora::platform

// The module that holds the component: on Windows the DLL (or program)
// this code is linked into, found from the address of one of its own
// functions, so that a host program's name is never taken for it.
#include "platform/module_path.h"

#include <windows.h>

#include "platform/codepage.h"

namespace lexora::platform {

namespace {

HMODULE ThisModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&ThisModule), &module)) {
    return nullptr;
  }
  return module;
}

}  // namespace

char PathSeparator() { return '\\'; }

size_t ModuleFileName(char* buf, size_t size) {
  if (buf == nullptr || size == 0) return 0;
  buf[0] = '\0';
  HMODULE module = ThisModule();
  if (module == nullptr) return 0;
  DWORD capacity = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(size);
  DWORD n = GetModuleFileNameA(module, buf, capacity);
  if (n == 0) {
    buf[0] = '\0';
    return 0;
  }
  // Older systems leave a name that fills the buffer without its NUL.
  if (n >= capacity) {
    buf[capacity - 1] = '\0';
    return capacity;
  }
  return n;
}

std::string PathFromWide(const OLECHAR* s, size_t n) {
  return WideToCodePage(CP_ACP, s, n);
}

}  // namespace lexora::platform

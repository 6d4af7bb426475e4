// DllRegisterServer and DllUnregisterServer: the registration script
// carried as resource "REGISTRY" 101, applied to the registry, and the
// type library carried as resource "TYPELIB" 1 (or found in a ".tlb" file
// of the same name).
#include <string>
#include <vector>

#include "server/module.h"
#include "server/registry_apply.h"
#include "server/registry_script.h"
#include "server/typelib_path.h"

namespace lexora::server {

namespace {

constexpr int kRegistryScriptId = 101;

HRESULT LastErrorAsHResult() {
  DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

DWORD GetModuleFileNameT(HMODULE module, char* buffer, DWORD size) {
  return GetModuleFileNameA(module, buffer, size);
}
DWORD GetModuleFileNameT(HMODULE module, wchar_t* buffer, DWORD size) {
  return GetModuleFileNameW(module, buffer, size);
}

// The module's full file name as the system returns it, ANSI or UTF-16,
// in a buffer grown until the whole name fits.
template <class Char>
HRESULT ModuleFileName(std::basic_string<Char>* path) {
  std::vector<Char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameT(ModuleInstance(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()));
    if (n == 0) return LastErrorAsHResult();
    if (n < buffer.size()) {
      path->assign(buffer.data(), n);
      return S_OK;
    }
    if (buffer.size() >= 32768) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    buffer.resize(buffer.size() * 2);
  }
}

HRESULT ShortPathOf(const std::string& path, std::string* shortPath) {
  DWORD needed = GetShortPathNameA(path.c_str(), nullptr, 0);
  if (needed == 0) return LastErrorAsHResult();
  std::vector<char> buffer(needed + 1);
  DWORD n = GetShortPathNameA(path.c_str(), buffer.data(),
                              static_cast<DWORD>(buffer.size()));
  if (n == 0) return LastErrorAsHResult();
  if (n >= buffer.size()) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  shortPath->assign(buffer.data(), n);
  return S_OK;
}

// Frees a module loaded as a data file.
class DataModule {
 public:
  explicit DataModule(HMODULE module) : module_(module) {}
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;
  ~DataModule() {
    if (module_) FreeLibrary(module_);
  }
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// The script with "%MODULE%" replaced by the module's short path. The
// module file is loaded as a data file by its short path; the resource
// may lack a final NUL, so it is copied by its size.
HRESULT LoadRegistryScript(std::string* script) {
  std::string path, shortPath;
  HRESULT hr;
  if (FAILED(hr = ModuleFileName(&path))) return hr;
  if (FAILED(hr = ShortPathOf(path, &shortPath))) return hr;
  DataModule module(
      LoadLibraryExA(shortPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (module.get() == nullptr) return LastErrorAsHResult();
  HRSRC resource = FindResourceA(module.get(),
                                 MAKEINTRESOURCEA(kRegistryScriptId),
                                 "REGISTRY");
  if (resource == nullptr) return LastErrorAsHResult();
  DWORD size = SizeofResource(module.get(), resource);
  HGLOBAL loaded = LoadResource(module.get(), resource);
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded))
                             : nullptr;
  if (bytes == nullptr) return LastErrorAsHResult();
  std::string text(bytes, size);
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  *script = ReplaceModulePlaceholder(text, shortPath);
  return S_OK;
}

HRESULT RunRegistryScript(bool registering) {
  std::string script;
  HRESULT hr = LoadRegistryScript(&script);
  if (FAILED(hr)) return hr;
  std::vector<ScriptRoot> roots;
  std::string error;
  if (!ParseRegistryScript(script, &roots, &error)) return DISP_E_EXCEPTION;
  if (!registering) {
    RemoveScript(roots);
    return S_OK;
  }
  return WriteScript(roots);
}

// The module's own type library, or, when the module yields none, the
// ".tlb" file of the same name beside it. *path is where it came from.
HRESULT LoadModuleTypeLib(std::wstring* path, ITypeLib** lib) {
  *lib = nullptr;
  HRESULT hr = ModuleFileName(path);
  if (FAILED(hr)) return hr;
  if (SUCCEEDED(hr = LoadTypeLib(path->c_str(), lib))) return hr;
  *path = TypeLibFileBeside(*path);
  return LoadTypeLib(path->c_str(), lib);
}

HRESULT RegisterModuleTypeLib() {
  std::wstring path;
  ComPtr<ITypeLib> lib;
  HRESULT hr = LoadModuleTypeLib(&path, lib.put());
  if (FAILED(hr)) return hr;
  std::wstring helpDir = HelpFolderOf(path);
  return RegisterTypeLib(lib.get(), const_cast<LPOLESTR>(path.c_str()),
                         const_cast<LPOLESTR>(helpDir.c_str()));
}

void UnregisterModuleTypeLib() {
  std::wstring path;
  ComPtr<ITypeLib> lib;
  if (FAILED(LoadModuleTypeLib(&path, lib.put()))) return;
  TLIBATTR* attr = nullptr;
  if (FAILED(ITypeLib_GetLibAttr(lib.get(), &attr))) return;
  using UnRegisterTypeLibFn =
      HRESULT(WINAPI*)(const GUID*, WORD, WORD, LCID, SYSKIND);
  if (HMODULE oleaut = LoadLibraryA("oleaut32.dll")) {
    FARPROC proc = GetProcAddress(oleaut, "UnRegisterTypeLib");
    if (proc != nullptr) {
      auto unregister = reinterpret_cast<UnRegisterTypeLibFn>(
          reinterpret_cast<void*>(proc));
      unregister(&attr->guid, attr->wMajorVerNum, attr->wMinorVerNum,
                 attr->lcid, attr->syskind);
    }
    FreeLibrary(oleaut);
  }
  ITypeLib_ReleaseTLibAttr(lib.get(), attr);
}

}  // namespace

}  // namespace lexora::server

using namespace lexora::server;

extern "C" HRESULT WINAPI DllRegisterServer() {
  return NoThrow([] {
    HRESULT hr = RunRegistryScript(true);
    if (FAILED(hr)) return hr;
    return RegisterModuleTypeLib();
  });
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
  NoThrow([] {
    RunRegistryScript(false);
    UnregisterModuleTypeLib();
    return S_OK;
  });
  return S_OK;
}

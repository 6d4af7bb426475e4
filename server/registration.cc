// DllRegisterServer and DllUnregisterServer: the registration script
// carried as resource "REGISTRY" 101, applied to the registry, and the
// type library carried as resource "TYPELIB" 1 (or found in a ".tlb" file
// of the same name).
#include <string>
#include <vector>

#include "server/module.h"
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

HKEY RootKey(const std::string& name) {
  if (name == "HKCR" || name == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (name == "HKCU" || name == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (name == "HKLM" || name == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  return HKEY_USERS;
}

class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }
  HKEY* put() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
    return &key_;
  }

 private:
  HKEY key_ = nullptr;
};

// Deletes the key with everything under it; a missing key is no fault.
LONG DeleteTree(HKEY parent, const char* name) {
  RegKey key;
  LONG rc = RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, key.put());
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  char child[256];
  for (;;) {
    DWORD size = sizeof child;
    rc = RegEnumKeyExA(key.get(), 0, child, &size, nullptr, nullptr, nullptr,
                       nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return rc;
    if ((rc = DeleteTree(key.get(), child)) != ERROR_SUCCESS) return rc;
  }
  key.put();
  return RegDeleteKeyA(parent, name);
}

LONG SetString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
}

HRESULT RegisterKey(HKEY parent, const ScriptKey& node) {
  if (node.forceRemove && DeleteTree(parent, node.name.c_str()) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  RegKey key;
  if (RegCreateKeyExA(parent, node.name.c_str(), 0, nullptr, 0,
                      KEY_READ | KEY_WRITE, nullptr, key.put(),
                      nullptr) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  if (node.hasDefault &&
      SetString(key.get(), nullptr, node.defaultValue) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  for (const auto& [name, value] : node.values) {
    if (SetString(key.get(), name.c_str(), value) != ERROR_SUCCESS) {
      return E_FAIL;
    }
  }
  for (const ScriptKey& subkey : node.subkeys) {
    HRESULT hr = RegisterKey(key.get(), subkey);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Removal: values first, then subkeys, then the key itself unless it is
// kept. A key that still has subkeys the script does not name goes with
// all of them, unless it is a CLSID or TYPELIB key.
void UnregisterKey(HKEY parent, const ScriptKey& node) {
  DWORD remaining = 0;
  {
    RegKey key;
    if (RegOpenKeyExA(parent, node.name.c_str(), 0, KEY_READ | KEY_WRITE,
                      key.put()) != ERROR_SUCCESS) {
      return;
    }
    for (const auto& value : node.values) {
      RegDeleteValueA(key.get(), value.first.c_str());
    }
    for (const ScriptKey& subkey : node.subkeys) UnregisterKey(key.get(), subkey);
    if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &remaining,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS) {
      return;
    }
  }
  if (node.noRemove) return;
  if (remaining == 0) {
    RegDeleteKeyA(parent, node.name.c_str());
  } else if (!IsKeptWithForeignSubkeys(node.name)) {
    DeleteTree(parent, node.name.c_str());
  }
}

HRESULT ApplyScript(const std::vector<ScriptRoot>& roots, bool registering) {
  for (const ScriptRoot& root : roots) {
    HKEY rootKey = RootKey(root.name);
    if (!registering) {
      for (const ScriptKey& key : root.keys) UnregisterKey(rootKey, key);
      continue;
    }
    for (const ScriptKey& key : root.keys) {
      HRESULT hr = RegisterKey(rootKey, key);
      if (FAILED(hr)) {
        // Take back what this root's keys wrote.
        for (const ScriptKey& k : root.keys) UnregisterKey(rootKey, k);
        return hr;
      }
    }
  }
  return S_OK;
}

HRESULT RunRegistryScript(bool registering) {
  std::string script;
  HRESULT hr = LoadRegistryScript(&script);
  if (FAILED(hr)) return hr;
  std::vector<ScriptRoot> roots;
  std::string error;
  if (!ParseRegistryScript(script, &roots, &error)) return DISP_E_EXCEPTION;
  return ApplyScript(roots, registering);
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

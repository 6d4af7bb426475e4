/*
 * Applies a tree of ScriptRoot and ScriptKey records to the registry. WriteScript walks each
 * root's keys depth-first, creating keys and setting string values, and RemoveScript walks the
 * same tree to take them out again. Both map a root name to a predefined handle through RootKey.
 * Every opened key is held in a RegKey, so it is closed on every return path. Whole subtrees are
 * deleted through DeleteTree and DeleteSubkeys, which WriteKey uses for ForceRemove keys and
 * RemoveKey uses for keys left holding subkeys the script does not name.
 */
#include "server/registry_apply.h"

#include <string>

namespace lexora::server {

namespace {

// Names are matched exactly, case included, and anything else yields HKEY_USERS. For a parsed
// script that leaves only HKU and HKEY_USERS, since the parser admits just the eight known names.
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
  ~RegKey() { reset(); }
  HKEY get() const { return key_; }
  // Any handle already held is closed before the slot is handed out, so calling put again on the
  // same RegKey does not leave the earlier key open.
  HKEY* put() {
    reset();
    return &key_;
  }
  void reset() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
};

// Deletes the open key's subkeys with everything under them. Their names
// are read in UTF-16: a name that another program gave in characters
// the ANSI code page cannot spell would not open again by its ANSI form.
LONG DeleteSubkeys(HKEY key) {
  // Index 0 is always read: each pass deletes that child, so the next child moves down to index 0,
  // and the loop ends when enumeration reports nothing left.
  for (;;) {
    wchar_t child[256];  // key names hold at most 255 characters
    DWORD size = sizeof child / sizeof child[0];
    LONG rc = RegEnumKeyExW(key, 0, child, &size, nullptr, nullptr, nullptr,
                            nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    RegKey sub;
    // A subkey that was listed but does not open is a failure, never
    // passed over: the loop would meet it again.
    if ((rc = RegOpenKeyExW(key, child, 0, KEY_READ | KEY_WRITE, sub.put())) !=
            ERROR_SUCCESS ||
        (rc = DeleteSubkeys(sub.get())) != ERROR_SUCCESS) {
      return rc;
    }
    sub.reset();
    if ((rc = RegDeleteKeyW(key, child)) != ERROR_SUCCESS) return rc;
  }
}

// Deletes the key with everything under it; a missing key is no fault.
LONG DeleteTree(HKEY parent, const char* name) {
  RegKey key;
  LONG rc = RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, key.put());
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  if ((rc = DeleteSubkeys(key.get())) != ERROR_SUCCESS) return rc;
  key.reset();
  return RegDeleteKeyA(parent, name);
}

// The byte count includes the terminating NUL, so "abc" is stored as 4 bytes; a null name sets the
// key's default value.
LONG SetString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
}

HRESULT WriteKey(HKEY parent, const ScriptKey& node) {
  // ForceRemove clears the old subtree first, so afterwards the key holds only what the script
  // lists.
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
    HRESULT hr = WriteKey(key.get(), subkey);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void RemoveKey(HKEY parent, const ScriptKey& node) {
  // Counts the subkeys still under the key after the script's own subkeys were removed. It is read
  // inside the block so the handle is closed before the key itself is deleted.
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
    for (const ScriptKey& subkey : node.subkeys) RemoveKey(key.get(), subkey);
    if (RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &remaining,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS) {
      return;
    }
  }
  if (node.noRemove) return;
  // The count covers subkeys only, so a key that still holds values the script does not name is
  // deleted here along with them.
  if (remaining == 0) {
    RegDeleteKeyA(parent, node.name.c_str());
  } else if (!IsKeptWithForeignSubkeys(node.name)) {
    DeleteTree(parent, node.name.c_str());
  }
}

void RemoveRoot(const ScriptRoot& root) {
  HKEY rootKey = RootKey(root.name);
  for (const ScriptKey& key : root.keys) RemoveKey(rootKey, key);
}

}  // namespace

HRESULT WriteScript(const std::vector<ScriptRoot>& roots) {
  for (const ScriptRoot& root : roots) {
    HKEY rootKey = RootKey(root.name);
    for (const ScriptKey& key : root.keys) {
      HRESULT hr = WriteKey(rootKey, key);
      // Only the failing root is rolled back, through RemoveRoot; roots written before it stay in
      // the registry.
      if (FAILED(hr)) {
        RemoveRoot(root);
        return hr;
      }
    }
  }
  return S_OK;
}

void RemoveScript(const std::vector<ScriptRoot>& roots) {
  for (const ScriptRoot& root : roots) RemoveRoot(root);
}

}  // namespace lexora::server

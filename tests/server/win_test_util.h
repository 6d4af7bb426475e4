// Helpers for the tests that drive Lexora.DLL as Windows hosts do:
// interface and string holders, the server module loaded directly,
// child processes, registry reads and the dictionary fixture.
#ifndef LEXORA_TESTS_WINDOWS_WIN_TEST_UTIL_H_
#define LEXORA_TESTS_WINDOWS_WIN_TEST_UTIL_H_

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lexora_idl.h"
#include "tests/util/test_util.h"

namespace lexora::test {

// Holds one reference to an interface.
template <class T>
class Com {
 public:
  Com() = default;
  explicit Com(T* p) : p_(p) {}
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  Com(Com&& other) noexcept : p_(other.detach()) {}
  Com& operator=(Com&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = other.detach();
    }
    return *this;
  }
  ~Com() { reset(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** put() {
    reset();
    return &p_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (p_) {
      T* p = p_;
      p_ = nullptr;
      p->Release();
    }
  }
  T* detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_ = nullptr;
};

// Owns a BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* s) : s_(SysAllocString(s)) {}
  explicit Bstr(const std::wstring& s)
      : s_(SysAllocStringLen(s.data(), static_cast<UINT>(s.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(s_); }
  BSTR get() const { return s_; }
  BSTR* put() {
    SysFreeString(s_);
    s_ = nullptr;
    return &s_;
  }
  std::wstring str() const { return std::wstring(s_, SysStringLen(s_)); }

 private:
  BSTR s_ = nullptr;
};

// Reference count of an object, read with an AddRef/Release pair.
inline ULONG RefCount(IUnknown* unknown) {
  unknown->AddRef();
  return unknown->Release();
}

// The folder of the test program, which holds Lexora.DLL and xfile.dll;
// ends with a backslash.
std::wstring BinDir();
std::wstring ServerPath();  // BinDir() + L"Lexora.DLL"

std::wstring Widen(const std::string& s);  // ANSI code page
std::string Narrow(const std::wstring& s);
std::wstring ShortPath(const std::wstring& path);

// Copies a file; fails the test when it cannot.
void CopyInto(const std::wstring& from, const std::wstring& to);

// The server's entry points, from a module loaded by path.
class ServerModule {
 public:
  explicit ServerModule(const std::wstring& path);
  ServerModule(const ServerModule&) = delete;
  ServerModule& operator=(const ServerModule&) = delete;
  ~ServerModule();

  bool loaded() const { return module_ != nullptr; }
  HMODULE handle() const { return module_; }
  HRESULT CanUnloadNow() const { return canUnloadNow_(); }
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) const {
    return getClassObject_(clsid, iid, out);
  }
  HRESULT Register() const { return register_(); }
  HRESULT Unregister() const { return unregister_(); }
  // A new object through the class object, queried for IDictionary.
  HRESULT CreateDictionary(IDictionary** out) const;

 private:
  HMODULE module_ = nullptr;
  HRESULT(WINAPI* canUnloadNow_)() = nullptr;
  HRESULT(WINAPI* getClassObject_)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(WINAPI* register_)() = nullptr;
  HRESULT(WINAPI* unregister_)() = nullptr;
};

// A test suite with Lexora.DLL loaded directly (no registry) and the
// fixture dictionary written once, in an apartment of its own.
class LoadedServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static ServerModule* module_;
  static TempDir* dir_;
  static std::wstring* dictPath_;  // the fixture dictionary
};

// Runs a command line and returns its exit code (-1 when it cannot run).
int RunProcess(const std::wstring& commandLine);
// regsvr32 /s [/u] on the module; returns regsvr32's exit code.
int Regsvr32(const std::wstring& module, bool unregister = false);

// Registry reads under HKEY_CLASSES_ROOT.
bool KeyExists(const std::wstring& key);
// A string value; nullopt when the key or value is missing. name null:
// the default value.
std::optional<std::wstring> ReadString(const std::wstring& key,
                                       const wchar_t* name = nullptr);
void CreateKey(const std::wstring& key);

// The fixture dictionary: a few entries whose texts are known.
struct Texts {
  std::wstring title, phonetic, explain;
  bool operator==(const Texts&) const = default;
};
void PrintTo(const Texts& t, std::ostream* os);
std::vector<WriterEntry> FixtureEntries();
// Writes the fixture as name in dir and returns its path.
std::string WriteFixture(const TempDir& dir, const std::string& name);
Texts ReadTexts(IDictionary* dict);

constexpr wchar_t kClsid[] = L"{69B940A9-FA3A-4F8F-B64E-98BBFA7B8E99}";
constexpr wchar_t kLibid[] = L"{4A548BD4-98D6-4FCD-9A3C-79894A606FD1}";
constexpr wchar_t kIid[] = L"{71FA90AF-3ECB-496D-A89D-7EB23C8A0D98}";

// Checks a type library against the members of IDictionary, the class
// and the library attributes.
void CheckTypeLibrary(ITypeLib* lib);

}  // namespace lexora::test

#endif  // LEXORA_TESTS_WINDOWS_WIN_TEST_UTIL_H_

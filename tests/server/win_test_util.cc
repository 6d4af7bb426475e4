/*
 * Supplies the Windows-side helpers for the server tests. ServerModule loads the server DLL by
 * path and binds its four exported entry points; when any one is missing the module is freed
 * again, so loaded() is false and no pointer is left to call. LoadedServerTest keeps one such
 * module, a temporary folder and the fixture dictionary's path in static pointers that exist only
 * between SetUpTestSuite and TearDownTestSuite, which also bracket a COM apartment. The other
 * functions run child processes, read and create keys under HKEY_CLASSES_ROOT, and write or read
 * the fixture dictionary.
 */
#include "tests/server/win_test_util.h"

#include <gtest/gtest.h>

#include <utility>

namespace lexora::test {

// With a null module GetModuleFileNameW gives the test program's path; keeping everything through
// the last backslash turns "C:\bin\t.exe" into "C:\bin\".
std::wstring BinDir() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  // With no backslash find_last_of returns npos, npos + 1 wraps to 0, and the result is empty.
  return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

std::wstring ServerPath() { return BinDir() + L"Lexora.DLL"; }

// First call, with no buffer, returns the needed count of wide characters; the second fills a
// string of exactly that size. Empty input returns early because a zero length makes
// MultiByteToWideChar fail.
std::wstring Widen(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()),
                              nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()),
                      out.data(), n);
  return out;
}

// The same two-call pattern as Widen, in the other direction.
std::string Narrow(const std::wstring& s) {
  if (s.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()),
                              nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_ACP, 0, s.data(), static_cast<int>(s.size()),
                      out.data(), n, nullptr, nullptr);
  return out;
}

// GetShortPathNameW returns 0 when it fails, which makes the result empty.
std::wstring ShortPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH * 2);
  return std::wstring(buffer, n);
}

void CopyInto(const std::wstring& from, const std::wstring& to) {
  // FALSE lets CopyFileW replace an existing destination; ASSERT in a void helper returns only
  // from the helper, so the calling test goes on after the recorded failure.
  ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE))
      << Narrow(from) << " -> " << Narrow(to);
}

ServerModule::ServerModule(const std::wstring& path) {
  module_ = LoadLibraryW(path.c_str());
  // A failed load leaves every pointer null and loaded() false.
  if (module_ == nullptr) return;
  auto get = [this](const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(module_, name));
  };
  // decltype casts each exported address to the member's own function pointer type.
  canUnloadNow_ = reinterpret_cast<decltype(canUnloadNow_)>(get("DllCanUnloadNow"));
  getClassObject_ =
      reinterpret_cast<decltype(getClassObject_)>(get("DllGetClassObject"));
  register_ = reinterpret_cast<decltype(register_)>(get("DllRegisterServer"));
  unregister_ =
      reinterpret_cast<decltype(unregister_)>(get("DllUnregisterServer"));
  // All four or none: a module missing any entry point is unloaded, so loaded() is false.
  if (!canUnloadNow_ || !getClassObject_ || !register_ || !unregister_) {
    FreeLibrary(module_);
    module_ = nullptr;
  }
}

ServerModule::~ServerModule() {
  if (module_) FreeLibrary(module_);
}

// *out is cleared first so it is null on the early return; the class object is released when
// factory goes out of scope, after CreateInstance, with no outer object, has asked for
// IDictionary.
HRESULT ServerModule::CreateDictionary(IDictionary** out) const {
  *out = nullptr;
  Com<IClassFactory> factory;
  HRESULT hr = GetClassObject(CLSID_Dictionary, IID_IClassFactory,
                              factory.put_void());
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(nullptr, IID_IDictionary,
                                 reinterpret_cast<void**>(out));
}

// Null outside SetUpTestSuite and TearDownTestSuite.
ServerModule* LoadedServerTest::module_ = nullptr;
TempDir* LoadedServerTest::dir_ = nullptr;
std::wstring* LoadedServerTest::dictPath_ = nullptr;

void LoadedServerTest::SetUpTestSuite() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Constructed whether or not the load succeeds; loaded() tells which.
  module_ = new ServerModule(ServerPath());
  dir_ = new TempDir;
  // WriteFixture returns a narrow path; widening uses the ANSI code page, as Windows wide APIs
  // need.
  dictPath_ = new std::wstring(Widen(WriteFixture(*dir_, "fixture.dic")));
}

void LoadedServerTest::TearDownTestSuite() {
  // Each pointer is reset after its delete so the next suite starts from null; CoUninitialize
  // comes last, pairing with SetUpTestSuite.
  delete module_;
  delete dir_;
  delete dictPath_;
  module_ = nullptr;
  dir_ = nullptr;
  dictPath_ = nullptr;
  CoUninitialize();
}

int RunProcess(const std::wstring& commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command-line buffer, so it gets a modifiable copy.
  std::wstring line = commandLine;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  // Waits without a timeout; -1 is returned if the exit code cannot be read, since code keeps that
  // value.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

int Regsvr32(const std::wstring& module, bool unregister) {
  // The quotes keep a module path with spaces as one argument, e.g. regsvr32.exe /s /u "C:\x
  // y\Lexora.DLL".
  return RunProcess(std::wstring(L"regsvr32.exe /s ") +
                    (unregister ? L"/u " : L"") + L"\"" + module + L"\"");
}

bool KeyExists(const std::wstring& key) {
  HKEY h;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(h);
  return true;
}

std::optional<std::wstring> ReadString(const std::wstring& key,
                                       const wchar_t* name) {
  wchar_t buffer[1024];
  // RegGetValueW takes the size in bytes, not characters; a value that does not fit makes the call
  // fail and gives nullopt.
  DWORD size = sizeof buffer;
  DWORD type = 0;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_ANY, &type,
                   buffer, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return std::wstring(buffer);
}

void CreateKey(const std::wstring& key) {
  HKEY h;
  // RegCreateKeyExW also opens a key that already exists, so calling this twice succeeds.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS)
      << Narrow(key);
  RegCloseKey(h);
}

std::vector<WriterEntry> FixtureEntries() {
  using namespace std::string_literals;
  // The s suffix makes std::string literals, so length comes from the literal and not from a
  // terminating null; splitting "\x01" from "fruit" stops the hex escape from taking the following
  // letters.
  return {
      Entry("apple", "\x01" "fruit"s),
      Entry("hello", "\x19he'lou\x19\x01greeting\x1a;\x02hail"s),
      Entry("run", "\x02move fast"s),
      Entry("zebra", "\x01striped animal"s),
  };
}

std::string WriteFixture(const TempDir& dir, const std::string& name) {
  return WriteDictFile(dir, name, FixtureEntries());
}

// Reads the three texts of the dictionary's current entry; only the title must be non-null, and a
// null phonetic or explain reads back as empty.
Texts ReadTexts(IDictionary* dict) {
  Texts t;
  Bstr title, phonetic, explain;
  EXPECT_EQ(dict->GetTitle(title.put()), S_OK);
  EXPECT_EQ(dict->GetPhonetic(phonetic.put()), S_OK);
  EXPECT_EQ(dict->GetExplain(explain.put()), S_OK);
  EXPECT_NE(title.get(), nullptr);
  t.title = title.str();
  t.phonetic = phonetic.str();
  t.explain = explain.str();
  return t;
}

// Found by argument-dependent lookup in lexora::test, so gtest prints a Texts readably in failure
// messages.
void PrintTo(const Texts& t, std::ostream* os) {
  *os << "{" << Narrow(t.title) << " | " << Narrow(t.phonetic) << " | "
      << Narrow(t.explain) << "}";
}

}  // namespace lexora::test

// Registration and unregistration through regsvr32, with the registry
// read after each; creation by ProgID; the ".tlb" fallback; IDispatch of
// a module whose type library is not registered.
#include <gtest/gtest.h>

#include "tests/server/win_test_util.h"

namespace lexora::test {
namespace {

// Relative key paths built once from the class and library identifiers and used as prefixes for
// their subkeys, as in kClassKey followed by \ProgID.
const std::wstring kClassKey = std::wstring(L"CLSID\\") + kClsid;
const std::wstring kTypeLibKey = std::wstring(L"TypeLib\\") + kLibid;

// One expected string value: the key it sits under, the value's name and the text it must hold.
struct ValueRow {
  std::wstring key;
  const wchar_t* name;  // null: the default value
  std::wstring value;
};

// The entries registration writes, with the module's short path.
std::vector<ValueRow> ExpectedValues(const std::wstring& shortPath) {
  // Eleven rows: both ProgIDs point at the class, the version-independent one names the versioned
  // one through CurVer, and InprocServer32 holds the short path passed in, not the path the module
  // was loaded from.
  return {
      {L"Lexora.Dictionary.1", nullptr, L"Dictionary Class"},
      {L"Lexora.Dictionary.1\\CLSID", nullptr, kClsid},
      {L"Lexora.Dictionary", nullptr, L"Dictionary Class"},
      {L"Lexora.Dictionary\\CLSID", nullptr, kClsid},
      {L"Lexora.Dictionary\\CurVer", nullptr, L"Lexora.Dictionary.1"},
      {kClassKey, nullptr, L"Dictionary Class"},
      {kClassKey + L"\\ProgID", nullptr, L"Lexora.Dictionary.1"},
      {kClassKey + L"\\VersionIndependentProgID", nullptr, L"Lexora.Dictionary"},
      {kClassKey + L"\\InprocServer32", nullptr, shortPath},
      {kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {kClassKey + L"\\TypeLib", nullptr, kLibid},
  };
}

// Checks every row of ExpectedValues with the module path shortened first, because that is what
// InprocServer32 must hold. Then the Programmable key must exist with no default value, and the
// library's 1.0 key must exist. Callers check that key's contents, since its win32 path differs
// between an embedded library and a .tlb file.
void ExpectRegistered(const std::wstring& module) {
  for (const ValueRow& row : ExpectedValues(ShortPath(module))) {
    // Labels each failure with the key and, for a named value, its name, so a mismatch shows which
    // row failed.
    SCOPED_TRACE(Narrow(row.key) + (row.name ? " " + Narrow(row.name) : ""));
    EXPECT_EQ(ReadString(row.key, row.name), row.value);
  }
  EXPECT_TRUE(KeyExists(kClassKey + L"\\Programmable"));
  EXPECT_EQ(ReadString(kClassKey + L"\\Programmable"), std::nullopt);
  EXPECT_TRUE(KeyExists(kTypeLibKey + L"\\1.0"));
}

// Requires both ProgID keys, the whole class key and the library's version key to be gone.
void ExpectUnregistered() {
  for (const std::wstring& key :
       {std::wstring(L"Lexora.Dictionary.1"), std::wstring(L"Lexora.Dictionary"),
        kClassKey, kTypeLibKey + L"\\1.0"}) {
    SCOPED_TRACE(Narrow(key));
    EXPECT_FALSE(KeyExists(key));
  }
  // The parent CLSID key must survive, so removal stops at the server's own keys.
  EXPECT_TRUE(KeyExists(L"CLSID"));
}

// Lexora.DLL and xfile.dll copied into a folder whose name is given.
class ModuleFolder {
 public:
  // dir_ is declared before folder_, so it is constructed first and dir_.path() is valid in this
  // initializer; reordering the fields would read an unconstructed TempDir.
  explicit ModuleFolder(const std::wstring& name,
                        const std::wstring& module = L"Lexora.DLL")
      : folder_(Widen(dir_.path()) + L"\\" + name + L"\\") {
    CreateDirectoryW(folder_.c_str(), nullptr);
    CopyInto(BinDir() + module, folder_ + module);
    CopyInto(BinDir() + L"xfile.dll", folder_ + L"xfile.dll");
    // path_ is set in the body because it is built from folder_, after the copies are in place.
    path_ = folder_ + module;
  }
  const std::wstring& folder() const { return folder_; }
  const std::wstring& path() const { return path_; }

 private:
  TempDir dir_;
  std::wstring folder_;
  std::wstring path_;
};

// COM is initialized once per suite on an apartment thread. Each test starts by unregistering (the
// true argument) and asserting an empty registry. It ends by unregistering again, with the result
// ignored, so a failed test does not leave registration behind for the next one.
class RegistryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
  void SetUp() override {
    ASSERT_EQ(Regsvr32(ServerPath(), true), 0);
    ExpectUnregistered();
  }
  void TearDown() override { Regsvr32(ServerPath(), true); }
};

TEST_F(RegistryTest, RegisterCreateByProgIdUnregister) {
  ASSERT_EQ(Regsvr32(ServerPath()), 0);
  ExpectRegistered(ServerPath());
  // The library entries: win32 holds the long module path, unlike InprocServer32's short path, and
  // HELPDIR is the module's folder.
  EXPECT_EQ(ReadString(kTypeLibKey + L"\\1.0"), L"Lexora 1.0 Type Library");
  EXPECT_EQ(ReadString(kTypeLibKey + L"\\1.0\\0\\win32"), ServerPath());
  EXPECT_EQ(ReadString(kTypeLibKey + L"\\1.0\\HELPDIR"), BinDir());

  TempDir dir;
  Bstr path(Widen(WriteFixture(dir, "fixture.dic"))), word(L"hello");
  // The version-independent and the versioned ProgID must both resolve to CLSID_Dictionary and
  // create a working in-process dictionary.
  for (const wchar_t* progId : {L"Lexora.Dictionary", L"Lexora.Dictionary.1"}) {
    SCOPED_TRACE(Narrow(progId));
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_Dictionary));
    Com<IDictionary> dict;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IDictionary, dict.put_void()),
              S_OK);
    ASSERT_EQ(dict->Open(path.get()), S_OK);
    ASSERT_EQ(dict->Lookup(word.get(), 0), S_OK);
    EXPECT_EQ(ReadTexts(dict.get()),
              (Texts{L"hello", L"he'lou", L"n.greeting...;v.hail;"}));
  }
  // Each dictionary was released at the end of its loop pass, so COM may unload the module before
  // it is unregistered.
  CoFreeUnusedLibraries();

  ASSERT_EQ(Regsvr32(ServerPath(), true), 0);
  ExpectUnregistered();
  // Unregistration removes the library's whole TypeLib key, not only its 1.0 version.
  EXPECT_FALSE(KeyExists(kTypeLibKey));
  // Nothing registered: still a success.
  EXPECT_EQ(Regsvr32(ServerPath(), true), 0);
  ExpectUnregistered();
}

// Subkeys left under the class key before registration, including nested ones and names outside
// the ANSI code page, must be deleted rather than merged with the new entries.
TEST_F(RegistryTest, RegistrationReplacesTheClassKeyAndProgrammable) {
  CreateKey(kClassKey + L"\\Stale\\Deeper");
  CreateKey(kClassKey + L"\\Programmable\\Stale");
  // A name the ANSI code page cannot spell.
  CreateKey(kClassKey + L"\\Stale\u4e2d\\Deeper\u6587");
  ASSERT_EQ(Regsvr32(ServerPath()), 0);
  EXPECT_FALSE(KeyExists(kClassKey + L"\\Stale"));
  EXPECT_FALSE(KeyExists(kClassKey + L"\\Stale\u4e2d"));
  EXPECT_FALSE(KeyExists(kClassKey + L"\\Programmable\\Stale"));
  ExpectRegistered(ServerPath());
  // Registering twice changes nothing.
  ASSERT_EQ(Regsvr32(ServerPath()), 0);
  ExpectRegistered(ServerPath());
}

// Unregistration deletes the class and ProgID keys together with subkeys that other software added
// beneath them, nested ones included.
TEST_F(RegistryTest, UnregistrationRemovesKeysOthersAddedTo) {
  ASSERT_EQ(Regsvr32(ServerPath()), 0);
  CreateKey(kClassKey + L"\\Foreign\\Deeper");
  CreateKey(kClassKey + L"\\Foreign\u4e2d\\Deeper\u6587");
  CreateKey(kClassKey + L"\\InprocServer32\\Foreign");
  CreateKey(L"Lexora.Dictionary\\Foreign");
  ASSERT_EQ(Regsvr32(ServerPath(), true), 0);
  ExpectUnregistered();
}

TEST_F(RegistryTest, ModulePathWithSingleQuote) {
  // A valid 8.3 name keeps its quote in the short path too.
  ModuleFolder folder(L"o'neil");
  std::wstring shortPath = ShortPath(folder.path());
  // If shortening dropped the quote, the test would no longer cover a quoted path, so it stops
  // here.
  ASSERT_NE(shortPath.find(L"o'neil"), std::wstring::npos) << Narrow(shortPath);
  ASSERT_EQ(Regsvr32(folder.path()), 0);
  EXPECT_EQ(ReadString(kClassKey + L"\\InprocServer32"), shortPath);
  ExpectRegistered(folder.path());
  ASSERT_EQ(Regsvr32(folder.path(), true), 0);
  ExpectUnregistered();
}

TEST_F(RegistryTest, TypeLibraryFromTlbFileWhenTheModuleHasNone) {
  // A module built without the type library resource.
  ModuleFolder folder(L"no typelib", L"LexoraNoTypeLib.DLL");
  // ServerModule loads the copy and calls its registration directly, so the HRESULT itself is
  // checked rather than regsvr32's exit code.
  ServerModule module(folder.path());
  ASSERT_TRUE(module.loaded());
  // Without the .tlb file: the failure is returned and the entries of the
  // registration script stay.
  HRESULT hr = module.Register();
  EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
  EXPECT_TRUE(KeyExists(kClassKey));
  EXPECT_FALSE(KeyExists(kTypeLibKey + L"\\1.0"));

  // A .tlb file with the module's base name, placed beside it, is the fallback source of the
  // library. The next registration succeeds and records that file as the win32 path.
  std::wstring tlb = folder.folder() + L"LexoraNoTypeLib.tlb";
  CopyInto(BinDir() + L"lexora.tlb", tlb);
  ASSERT_EQ(module.Register(), S_OK);
  ExpectRegistered(folder.path());
  EXPECT_EQ(ReadString(kTypeLibKey + L"\\1.0\\0\\win32"), tlb);
  EXPECT_EQ(ReadString(kTypeLibKey + L"\\1.0\\HELPDIR"), folder.folder());
  EXPECT_EQ(module.Unregister(), S_OK);
  ExpectUnregistered();
  // A second unregistration, with nothing left to remove, still succeeds.
  EXPECT_EQ(module.Unregister(), S_OK);
}

TEST_F(RegistryTest, InvokeNeedsTheRegisteredTypeLibrary) {
  // A fresh copy of the module: its type-information cache is empty.
  ModuleFolder folder(L"unregistered");
  // Only this copy's load touches the new folder, so no earlier test has filled its type
  // information.
  ServerModule module(folder.path());
  ASSERT_TRUE(module.loaded());
  Com<IDictionary> dict;
  ASSERT_EQ(module.CreateDictionary(dict.put()), S_OK);

  Com<ITypeInfo> info;
  // On failure the out pointer is set to null, not left as it was.
  EXPECT_EQ(dict->GetTypeInfo(0, 0, info.put()), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(info.get(), nullptr);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Lookup")};
  DISPID id = 0;
  EXPECT_EQ(dict->GetIDsOfNames(IID_NULL, names, 1, 0, &id), TYPE_E_LIBNOTREGISTERED);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  // Invoke fails the same way for member id 8, called with no arguments and no result.
  EXPECT_EQ(dict->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr,
                         nullptr, nullptr),
            TYPE_E_LIBNOTREGISTERED);
  // The script forms too: GetTitle's value and Lookup's.
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(dict->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &none, &result,
                         nullptr, nullptr),
            TYPE_E_LIBNOTREGISTERED);
  Bstr apple(L"apple");
  // Two arguments, bstrWord and lFlag, are stored in reverse order, so lookupArgs[0] is the flag.
  // The BSTR stays owned by apple, so the array is never cleared.
  VARIANT lookupArgs[2];
  V_VT(&lookupArgs[0]) = VT_I4;  // last argument first
  V_I4(&lookupArgs[0]) = 0;
  V_VT(&lookupArgs[1]) = VT_BSTR;
  V_BSTR(&lookupArgs[1]) = apple.get();
  DISPPARAMS lookupParams = {lookupArgs, nullptr, 2, 0};
  EXPECT_EQ(dict->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &lookupParams,
                         &result, nullptr, nullptr),
            TYPE_E_LIBNOTREGISTERED);
  // The failed Invoke leaves the result VARIANT empty.
  EXPECT_EQ(V_VT(&result), VT_EMPTY);
  // The table of operations works without the registry.
  TempDir dir;
  Bstr path(Widen(WriteFixture(dir, "fixture.dic"))), word(L"apple");
  ASSERT_EQ(dict->Open(path.get()), S_OK);
  // Flag 1 on "apple" yields an empty phonetic text, as the expected Texts show.
  ASSERT_EQ(dict->Lookup(word.get(), 1), S_OK);
  EXPECT_EQ(ReadTexts(dict.get()), (Texts{L"apple", L"", L"n.fruit;"}));

  // Once registered, the same object answers through IDispatch.
  ASSERT_EQ(module.Register(), S_OK);
  // The same object now resolves names, so the earlier failure was not kept. "Lookup" is member id
  // 3, the id used in the Invoke call above.
  EXPECT_EQ(dict->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(module.Unregister(), S_OK);
}

TEST_F(RegistryTest, FreeLibraryReleasesTheCachedTypeInformation) {
  // Registering first makes the type library available, so GetTypeInfo succeeds and the copied
  // module caches the information.
  ASSERT_EQ(Regsvr32(ServerPath()), 0);
  ModuleFolder folder(L"unloaded");
  Com<ITypeInfo> info;
  ULONG held = 0;
  {
    ServerModule module(folder.path());
    ASSERT_TRUE(module.loaded());
    Com<IDictionary> dict;
    ASSERT_EQ(module.CreateDictionary(dict.put()), S_OK);
    ASSERT_EQ(dict->GetTypeInfo(0, 0, info.put()), S_OK);
    dict.reset();
    // With the dictionary released, the module reports that it may unload even though its cache
    // still holds the type information.
    ASSERT_EQ(module.CanUnloadNow(), S_OK);
    held = RefCount(info.get());  // ours and the module's cache
    ASSERT_GE(held, 2u);
  }
  // The module is gone (the only load of that copy was freed): its cache
  // gave its reference back.
  EXPECT_EQ(RefCount(info.get()), held - 1);
}

}  // namespace
}  // namespace lexora::test

// Registration scripts applied to the registry, under a key of the
// current user's own: what registration writes and takes back when it
// fails, and what removal deletes and keeps.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "server/registry_apply.h"

namespace lexora::server {
namespace {

// Every key lives under this path in HKEY_CURRENT_USER, so the tests need no machine-wide rights.
// Each helper appends its key argument, which is empty or starts with a backslash, to this path.
const std::wstring kBase = L"Software\\LexoraApplyTest";

// Only presence is checked: the key is opened for reading and the handle is closed at once.
bool Exists(const std::wstring& key) {
  HKEY h;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, (kBase + key).c_str(), 0, KEY_READ,
                    &h) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(h);
  return true;
}

std::wstring Value(const std::wstring& key, const wchar_t* name) {
  wchar_t buffer[256];
  // RegGetValueW counts the size in bytes, so the buffer's 256 wide characters give 512. A missing
  // key or value, a value that is not REG_SZ, or text too long for the buffer all read as the
  // "(none)" marker.
  DWORD size = sizeof buffer;
  if (RegGetValueW(HKEY_CURRENT_USER, (kBase + key).c_str(), name,
                   RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
    return L"(none)";
  }
  return buffer;
}

void Create(const std::wstring& key) {
  HKEY h;
  // ASSERT in a void helper returns only from this helper on failure. The calling test keeps
  // running and is marked failed.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kBase + key).c_str(), 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

// The script's keys below the test's own key, which no case removes.
std::vector<ScriptRoot> Script(const std::string& keys) {
  std::vector<ScriptRoot> roots;
  std::string error;
  // The wrapping NoRemove marks keep RemoveScript from deleting Software or the test's base key. A
  // parse failure is recorded as a test failure, and whatever was parsed is still returned.
  EXPECT_TRUE(ParseRegistryScript(
      "HKCU { NoRemove Software { NoRemove LexoraApplyTest {\n" + keys +
          "\n} } }",
      &roots, &error))
      << error;
  return roots;
}

class RegistryApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing any tree a crashed run left and recreating the empty base key gives every case the
    // same starting registry.
    RegDeleteTreeW(HKEY_CURRENT_USER, kBase.c_str());
    Create(L"");
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kBase.c_str());
  }
};

TEST_F(RegistryApplyTest, WriteReplacesForceRemoveKeys) {
  // Stale subkeys sit at several depths, some with names outside ASCII, so ForceRemove's tree
  // deletion is checked for each.
  for (const wchar_t* stale :
       {L"\\Class\\Stale\\Deeper", L"\\Class\\Stale\u4e2d\\Deeper\u6587",
        L"\\Class\\Inner\\Stale"}) {
    Create(stale);
  }
  Create(L"\\Other\\Kept");
  // ForceRemove on Class clears its old tree before writing, and ForceRemove on Inner does the
  // same one level down. Other carries no mark, so it is written over and its subkey Kept
  // survives. The doubled quote in it''s is read back as one quote.
  ASSERT_EQ(WriteScript(Script(
                "ForceRemove Class = s 'c' { ForceRemove Inner"
                "  Server = s 'C:\\it''s.dll' { val Model = s 'Apartment' } }\n"
                "Other = s 'o'")),
            S_OK);
  struct Row {
    const wchar_t* key;
    bool exists;
  } rows[] = {
      {L"\\Class", true},          {L"\\Class\\Stale", false},
      {L"\\Class\\Stale\u4e2d", false}, {L"\\Class\\Inner", true},
      {L"\\Class\\Inner\\Stale", false}, {L"\\Other\\Kept", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.key);
    EXPECT_EQ(Exists(row.key), row.exists);
  }
  EXPECT_EQ(Value(L"\\Class", nullptr), L"c");
  EXPECT_EQ(Value(L"\\Class\\Server", nullptr), L"C:\\it's.dll");
  EXPECT_EQ(Value(L"\\Class\\Server", L"Model"), L"Apartment");
  EXPECT_EQ(Value(L"\\Other", nullptr), L"o");
}

TEST_F(RegistryApplyTest, FailedWriteTakesBackTheRootsKeys) {
  Create(L"\\Kept\\Before");
  // The 300-character name fails as the third root key is written. The keys written before it,
  // including Added below the NoRemove key Kept, are deleted again, while Kept's earlier subkey
  // Before remains. After, which follows the failure, is never written.
  const std::string tooLong(300, 'x');  // key names hold 255 characters
  EXPECT_EQ(WriteScript(Script("Written = s 'w' { Sub = s 's' }\n"
                               "NoRemove Kept { Added }\n" +
                               tooLong + " = s 'never'\nAfter = s 'a'")),
            E_FAIL);
  EXPECT_FALSE(Exists(L"\\Written"));
  EXPECT_TRUE(Exists(L"\\Kept\\Before"));
  EXPECT_FALSE(Exists(L"\\Kept\\Added"));
  EXPECT_FALSE(Exists(L"\\After"));
}

TEST_F(RegistryApplyTest, RemoveDeletesWhatTheScriptNamesAndKeepsTheRest) {
  const std::string script =
      "Plain = s 'p' { Sub { Deeper } }\n"
      "NoRemove Keep { val Named = s 'n' Sub }\n"
      "Foreign { Sub }\n"
      "clsid { Sub }\n"
      "TypeLib { Sub }\n"
      "CLSIDs { Sub }\n"
      "Missing { Sub { val V = s 'v' } }";
  ASSERT_EQ(WriteScript(Script(script)), S_OK);
  HKEY keep;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kBase + L"\\Keep").c_str(), 0,
                          KEY_SET_VALUE, &keep),
            ERROR_SUCCESS);
  // The 4 bytes are L"o" and its terminating null, two wide characters. This value, which the
  // script does not name, must survive removal.
  ASSERT_EQ(RegSetValueExW(keep, L"Other", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(L"o"), 4),
            ERROR_SUCCESS);
  RegCloseKey(keep);
  // These subkeys are added outside the script. A plain key is removed with its whole tree, but
  // clsid and TypeLib match their names in any letter case and keep them.
  for (const wchar_t* foreign :
       {L"\\Foreign\\Added\u4e2d\\Deeper\u6587", L"\\clsid\\Added",
        L"\\TypeLib\\Added", L"\\CLSIDs\\Added"}) {
    Create(foreign);
  }
  // Deleting Missing first makes removal meet a key the script names but the registry lacks, which
  // must not stop it.
  RegDeleteTreeW(HKEY_CURRENT_USER, (kBase + L"\\Missing").c_str());

  // In the results, Keep loses Sub and the value Named that the script wrote but keeps Other.
  // CLSIDs is not a kept name, so it goes along with its added subkey.
  RemoveScript(Script(script));
  struct Row {
    const wchar_t* key;
    bool exists;
  } rows[] = {
      {L"\\Plain", false},
      {L"\\Keep", true},             // marked NoRemove
      {L"\\Keep\\Sub", false},
      {L"\\Foreign", false},         // with the subkeys another program added
      {L"\\clsid", true},            // never removed with foreign subkeys
      {L"\\clsid\\Sub", false},
      {L"\\clsid\\Added", true},
      {L"\\TypeLib", true},
      {L"\\TypeLib\\Added", true},
      {L"\\CLSIDs", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.key);
    EXPECT_EQ(Exists(row.key), row.exists);
  }
  EXPECT_EQ(Value(L"\\Keep", L"Named"), L"(none)");
  EXPECT_EQ(Value(L"\\Keep", L"Other"), L"o");
  // Removing again finds nothing to remove.
  RemoveScript(Script(script));
  // A second removal finds every scripted key already gone, and the added subkeys of TypeLib are
  // still left in place.
  EXPECT_TRUE(Exists(L"\\TypeLib\\Added"));
}

}  // namespace
}  // namespace lexora::server

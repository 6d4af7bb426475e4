// The registration-script parser: the tree it builds, the faults it
// refuses (before anything reaches the registry) and the module path
// placeholder.
#include <gtest/gtest.h>

#include "server/registry_script.h"
#include "server/typelib_path.h"

namespace lexora::server {
namespace {

// Braces nest keys. "= s" sets a key's default text, "val" sets a named value inside a block, and
// a quoted name such as 'Programmable' may stand alone as a key with no value.
TEST(RegistryScriptTest, ParsesKeysValuesAndMarks) {
  const std::string script =
      "HKCR\n{\n"
      "  NoRemove CLSID\n  {\n"
      "    ForceRemove {1-2} = s 'A class'\n    {\n"
      "      'Programmable'\n"
      "      InprocServer32 = s 'C:\\it''s\\x.dll'\n      {\n"
      "        val ThreadingModel = s 'Apartment'\n      }\n"
      "    }\n  }\n"
      "  Plain = s ''\n"
      "}\n";
  std::vector<ScriptRoot> roots;
  std::string error;
  ASSERT_TRUE(ParseRegistryScript(script, &roots, &error)) << error;
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0].name, "HKCR");
  ASSERT_EQ(roots[0].keys.size(), 2u);
  const ScriptKey& clsid = roots[0].keys[0];
  EXPECT_EQ(clsid.name, "CLSID");
  EXPECT_TRUE(clsid.noRemove);
  EXPECT_FALSE(clsid.forceRemove);
  // CLSID has no "= s", so hasDefault stays false. Plain's "= s ''" shows that an empty default
  // still counts as a default.
  EXPECT_FALSE(clsid.hasDefault);
  ASSERT_EQ(clsid.subkeys.size(), 1u);
  const ScriptKey& cls = clsid.subkeys[0];
  EXPECT_EQ(cls.name, "{1-2}");
  EXPECT_TRUE(cls.forceRemove);
  EXPECT_EQ(cls.defaultValue, "A class");
  ASSERT_EQ(cls.subkeys.size(), 2u);
  EXPECT_EQ(cls.subkeys[0].name, "Programmable");
  EXPECT_FALSE(cls.subkeys[0].hasDefault);
  const ScriptKey& server = cls.subkeys[1];
  EXPECT_EQ(server.defaultValue, "C:\\it's\\x.dll");
  ASSERT_EQ(server.values.size(), 1u);
  EXPECT_EQ(server.values[0].first, "ThreadingModel");
  EXPECT_EQ(server.values[0].second, "Apartment");
  const ScriptKey& plain = roots[0].keys[1];
  EXPECT_TRUE(plain.hasDefault);
  EXPECT_EQ(plain.defaultValue, "");
}

TEST(RegistryScriptTest, RefusesMalformedScripts) {
  struct Case {
    const char* script;
    const char* line;  // the line the message names
  } cases[] = {
      {"HKXX { A }", "line 1:"},
      {"HKCR A", "line 1:"},
      {"HKCR {\n A = s 'x\n}", "line 2:"},          // unterminated text
      {"HKCR {\n A = d '1'\n}", "line 2:"},         // not a string value
      {"HKCR {\n A = s x\n}", "line 2:"},           // unquoted value
      {"HKCR {\n A {\n  B\n", "line 3:"},           // missing braces
      {"HKCR {\n A {\n  val = s 'x'\n }\n}", "line 3:"},
      {"HKCR {\n 'a\\b' \n}", "line 2:"},           // a path is no key name
      {"HKCR {\n NoRemove }", "line 2:"},
      {"HKCR {\n A = \n}", "line 3:"},
      {"HKCR { } }", "line 1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The vector starts with one element to prove that a refused script leaves it empty rather
    // than partly filled.
    std::vector<ScriptRoot> roots(1);
    std::string error;
    EXPECT_FALSE(ParseRegistryScript(c.script, &roots, &error));
    EXPECT_TRUE(roots.empty());
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
  }
}

TEST(RegistryScriptTest, DeepNestingIsRefusedNotRecursedInto) {
  // Ten thousand nested blocks are opened and none is closed. The call must simply return false;
  // no message or line is checked.
  std::string script = "HKCR {";
  for (int i = 0; i < 10000; ++i) script += " K {";
  std::vector<ScriptRoot> roots;
  std::string error;
  EXPECT_FALSE(ParseRegistryScript(script, &roots, &error));
}

// Each occurrence is replaced, and every single quote in the path is doubled so the path stays
// inside the script's quoted text. Text without the whole placeholder, such as %MODULE, is left
// unchanged.
TEST(RegistryScriptTest, ModulePlaceholderQuotesDoubled) {
  struct Case {
    std::string script, path, expected;
  } cases[] = {
      {"x = s '%MODULE%'", "C:\\a\\b.dll", "x = s 'C:\\a\\b.dll'"},
      {"'%MODULE%' '%MODULE%'", "C:\\it's", "'C:\\it''s' 'C:\\it''s'"},
      {"no placeholder", "C:\\x", "no placeholder"},
      {"%MODULE", "C:\\x", "%MODULE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceModulePlaceholder(c.script, c.path), c.expected);
  }
  // Parsed back, the value is the path itself.
  std::vector<ScriptRoot> roots;
  std::string error;
  // The path's quotes, including the pair already doubled, are doubled again on the way in. The
  // parser halves them, giving back the exact path.
  ASSERT_TRUE(ParseRegistryScript(
      ReplaceModulePlaceholder("HKCR { K = s '%MODULE%' }", "C:\\o''ne 'two'"),
      &roots, &error));
  EXPECT_EQ(roots[0].keys[0].defaultValue, "C:\\o''ne 'two'");
}

// Only the names CLSID and TYPELIB match, with A-Z compared without regard to case. Prefixes,
// longer names and the empty name do not match.
TEST(RegistryScriptTest, KeysKeptWithForeignSubkeys) {
  struct Case {
    const char* name;
    bool kept;
  } cases[] = {
      {"CLSID", true},      {"clsid", true},     {"ClSiD", true},
      {"TYPELIB", true},    {"TypeLib", true},   {"typelib", true},
      {"CLSIDs", false},    {"CLSI", false},     {"TypeLib2", false},
      {"Programmable", false}, {"", false},
      // Only A-Z fold: a dotless i (code page 1254) is not an I.
      {"CLS\xFD" "D", false}, {"TYPEL\xFD" "B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsKeptWithForeignSubkeys(c.name), c.kept);
  }
}

// The .tlb name replaces only an extension that follows the last separator; "Lexora." has an empty
// one, and both give Lexora.tlb. The folder is everything up to and including the last backslash,
// slash or drive colon, and it is empty when there is none.
TEST(TypeLibPathTest, FileBesideTheModuleAndHelpFolder) {
  struct Case {
    const wchar_t* module;
    const wchar_t* tlb;
    const wchar_t* helpFolder;  // of the module path
  } cases[] = {
      {L"C:\\a\\Lexora.DLL", L"C:\\a\\Lexora.tlb", L"C:\\a\\"},
      {L"C:\\a\\x.y.dll", L"C:\\a\\x.y.tlb", L"C:\\a\\"},
      // A dot in a folder name is not the file's extension.
      {L"C:\\v1.2\\Lexora", L"C:\\v1.2\\Lexora.tlb", L"C:\\v1.2\\"},
      {L"C:/v1.2/Lexora", L"C:/v1.2/Lexora.tlb", L"C:/v1.2/"},
      {L"C:Lexora.dll", L"C:Lexora.tlb", L"C:"},
      {L"Lexora", L"Lexora.tlb", L""},
      {L"Lexora.", L"Lexora.tlb", L""},
      {L"\\\\srv\\share\\Lexora.DLL", L"\\\\srv\\share\\Lexora.tlb",
       L"\\\\srv\\share\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module);
    EXPECT_EQ(TypeLibFileBeside(c.module), c.tlb);
    EXPECT_EQ(HelpFolderOf(c.module), c.helpFolder);
  }
}

}  // namespace
}  // namespace lexora::server

// The resources of the server module, read from the file loaded as data,
// and in a 64-bit build those of the i686 module too (a 64-bit program
// cannot run 32-bit code, but it can read a 32-bit module's resources and
// type library).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tests/server/win_test_util.h"

namespace lexora::test {
namespace {

// Every resource must be stored under this language id, and Resource() looks up only this one.
constexpr WORD kLanguage = 2052;

// The suite's parameters: the built server, then the i686 module when its path is defined at build
// time.
std::vector<std::wstring> ModulesToCheck() {
  std::vector<std::wstring> modules = {ServerPath()};
#ifdef LEXORA_I686_DLL
  modules.push_back(LEXORA_I686_DLL);
#endif
  return modules;
}

// Each test reads one module path through module_, loaded as a data file so its resources can be
// read without running its code.
class ResourcesTest : public ::testing::TestWithParam<std::wstring> {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(GetParam().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << Narrow(GetParam());
  }
  void TearDown() override {
    // module_ is null when the load in SetUp failed, so it is freed only when set.
    if (module_) FreeLibrary(module_);
  }
  // Returns the resource's bytes copied into a string, or an empty string when no resource of that
  // type and name exists under kLanguage; one stored under another language is not found.
  std::string Resource(LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceExW(module_, type, name, kLanguage);
    if (found == nullptr) return std::string();
    HGLOBAL data = LoadResource(module_, found);
    return std::string(static_cast<const char*>(LockResource(data)),
                       SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

using Names = std::set<std::wstring>;

// Adds each language the resource is stored under to the std::set<WORD> passed through param.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language,
                              LONG_PTR param) {
  reinterpret_cast<std::set<WORD>*>(param)->insert(language);
  return TRUE;
}

// Integer ids print as "#" and the number, so MAKEINTRESOURCEW(101) gives "#101"; string names are
// returned as they are.
std::wstring ResourceName(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  }
  return name;
}

// For one resource, collects its languages, expects exactly kLanguage, and adds "type/name" to the
// Names set passed through param so the test can compare the whole list.
BOOL CALLBACK CheckName(HMODULE module, LPCWSTR type, LPWSTR name,
                        LONG_PTR param) {
  std::set<WORD> languages;
  EnumResourceLanguagesW(module, type, name, CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_EQ(languages, std::set<WORD>{kLanguage})
      << Narrow(ResourceName(type)) << " " << Narrow(ResourceName(name));
  reinterpret_cast<Names*>(param)->insert(ResourceName(type) + L"/" +
                                          ResourceName(name));
  return TRUE;
}

// Walks the names of one type with CheckName and returns TRUE so enumeration goes on to the next
// type.
BOOL CALLBACK CheckType(HMODULE module, LPWSTR type, LONG_PTR param) {
  EnumResourceNamesW(module, type, CheckName, param);
  return TRUE;
}

TEST_P(ResourcesTest, EveryResourceUnderLanguage2052) {
  Names names;
  EnumResourceTypesW(module_, CheckType, reinterpret_cast<LONG_PTR>(&names));
  // String 100 sits in string block 7 (ids 96 to 111).
  EXPECT_EQ(names, (Names{L"TYPELIB/#1", L"REGISTRY/#101", L"#6/#7", L"#16/#1"}));
}

TEST_P(ResourcesTest, RegistrationScriptAndString) {
  // Read in binary, so the stored script must match the source byte for byte, line endings
  // included.
  std::ifstream source(LEXORA_RGS_SOURCE, std::ios::binary);
  ASSERT_TRUE(source) << "cannot read the script's source";
  std::stringstream text;
  text << source.rdbuf();
  EXPECT_EQ(Resource(L"REGISTRY", MAKEINTRESOURCEW(101)), text.str());

  wchar_t buffer[64] = {};
  // LoadStringW returns the count of characters copied, six here.
  EXPECT_EQ(LoadStringW(module_, 100, buffer, 64), 6);
  EXPECT_STREQ(buffer, L"Lexora");
}

// The parameter names of every function of the type library's interfaces
// with `functions` functions, read from the stored file itself: the
// platform's interfaces report names by member id only, and so never show
// a property setter's own parameters. An unnamed parameter reads "".
std::vector<std::vector<std::string>> StoredParameterNames(
    const std::string& file, int functions) {
  std::vector<std::vector<std::string>> names;
  // Reads a little-endian 32-bit value, so bytes 01 00 00 00 give 1. Offset is compared with size
  // before subtracting, so a huge offset cannot wrap; out of range, it records a failure and
  // returns -1.
  auto i32 = [&](size_t offset) -> int32_t {
    if (offset > file.size() || file.size() - offset < 4) {
      ADD_FAILURE() << "read outside the type library at " << offset;
      return -1;
    }
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[offset + i]);
    return static_cast<int32_t>(v);
  };
  constexpr size_t kHeaderSize = 0x54;
  constexpr int kHelpDllFlag = 0x100;
  constexpr size_t kSegmentSize = 16;
  constexpr size_t kTypeInfoSize = 0x64;
  constexpr size_t kParamInfoSize = 12;
  const int typeInfos = i32(0x20);
  // The per-type-info offsets follow the header, 4 bytes later when the 0x100 flag is set, 4 bytes
  // each. With 3 type infos and no flag, the segment directory starts at 0x54 + 12 = 0x60.
  size_t dir = kHeaderSize + ((i32(0x14) & kHelpDllFlag) ? 4 : 0) + 4 * typeInfos;
  const size_t typeInfoTable = i32(dir);
  // The directory holds 16-byte entries: the first gives the type info table, the eighth the name
  // table.
  const size_t nameTable = i32(dir + 7 * kSegmentSize);
  // An offset of -1 marks an unnamed parameter. The length is the low byte of the value 8 bytes
  // into the entry, and the text starts 12 bytes in; a name running past the file gives
  // "(outside)".
  auto name = [&](int32_t offset) -> std::string {
    if (offset == -1) return "";
    size_t at = nameTable + offset;
    size_t length = i32(at + 8) & 0xFF;
    if (at + 12 + length > file.size()) return "(outside)";
    return file.substr(at + 12, length);
  };
  // Only type infos whose function count (low 16 bits at 0x18) equals functions are read, and at
  // most 16 are examined.
  for (int t = 0; t < typeInfos && t < 16; ++t) {
    const size_t info = typeInfoTable + t * kTypeInfoSize;
    if ((i32(info + 0x18) & 0xFFFF) != functions) continue;
    const size_t members = i32(info + 4);
    // The first function record starts 4 bytes past the members offset; each record's length, its
    // low 16 bits, leads to the next.
    size_t record = members + 4;
    for (int f = 0; f < functions; ++f) {
      const size_t length = i32(record) & 0xFFFF;
      const int params = i32(record + 0x14) & 0xFFFF;
      // A record shorter than its fixed part, with over 16 parameters, or too short for its
      // 12-byte parameter entries stops the walk and returns what was read so far.
      if (length < 0x18 || params > 16 || length < params * kParamInfoSize) {
        ADD_FAILURE() << "function record " << f << " is damaged";
        return names;
      }
      std::vector<std::string> row;
      for (int p = 0; p < params; ++p) {
        // Parameter entries sit at the record's end, with the name offset 4 bytes into each. With
        // length 0x30 and 2 parameters, they are read at record + 0x1C and record + 0x28.
        row.push_back(name(i32(record + length - (params - p) * kParamInfoSize + 4)));
      }
      names.push_back(row);
      record += length;
    }
  }
  return names;
}

TEST_P(ResourcesTest, TypeLibrary) {
  std::string typelib = Resource(L"TYPELIB", MAKEINTRESOURCEW(1));
  // The field reads below reach offset 0x1C + 4, so at least 0x20 bytes must be present.
  ASSERT_GE(typelib.size(), 0x20u);
  EXPECT_EQ(typelib.substr(0, 4), "MSFT");
  auto field = [&](size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(typelib[offset + i]);
    return v;
  };
  EXPECT_EQ(field(0x10), 0u) << "locale of the library";
  EXPECT_EQ(field(0x14) & 0xF, static_cast<uint32_t>(SYS_WIN32)) << "system kind";
  EXPECT_EQ(field(0x1C), 0u) << "library flags";
  // The property setters' parameters carry no name.
  using Row = std::vector<std::string>;
  // Ten functions pick the interface whose rows are listed here, one per function in stored order;
  // the last has no parameters.
  const std::vector<Row> stored = StoredParameterNames(typelib, 10);
  EXPECT_EQ(stored, (std::vector<Row>{{"pVal"}, {""}, {"pVal"}, {""},
                                      {"bstrWord", "lFlag"}, {"bstrTitle"},
                                      {"bstrExplain"}, {"bstrPhonetic"},
                                      {"bstrPath"}, {}}));
  Com<ITypeLib> lib;
  // REGKIND_NONE loads the library from the module without registering it, so this test leaves the
  // registry alone.
  ASSERT_EQ(LoadTypeLibEx(GetParam().c_str(), REGKIND_NONE, lib.put()), S_OK);
  CheckTypeLibrary(lib.get());
}

TEST_P(ResourcesTest, VersionResource) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(GetParam().c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(GetParam().c_str(), 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each value holds two 16-bit halves, so 0x00010000 is 1 and 0 and 0x00000001 is 0 and 1,
  // matching the "1, 0, 0, 1" strings below.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // One translation pair of two WORDs, 4 bytes.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);

  struct Row {
    const wchar_t* name;
    const wchar_t* value;
  } rows[] = {
      {L"CompanyName", L""},
      {L"FileDescription", L"Lexora Module"},
      {L"FileVersion", L"1, 0, 0, 1"},
      {L"InternalName", L"Lexora"},
      {L"OriginalFilename", L"Lexora.DLL"},
      {L"ProductName", L"Lexora Module"},
      {L"ProductVersion", L"1, 0, 0, 1"},
      {L"OLESelfRegister", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.name));
    wchar_t* value = nullptr;
    // The block name is the translation pair in hex: 0x0409 and 1200, which is 0x04B0, give
    // 040904B0.
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + row.name;
    ASSERT_TRUE(VerQueryValueW(data.data(), query.c_str(),
                               reinterpret_cast<void**>(&value), &length));
    // The returned pointer points into data and is read as a NUL-terminated string;
    // OLESelfRegister must exist but be empty.
    EXPECT_EQ(std::wstring(value), row.value);
  }
}

// The first module, ServerPath(), is named after the build's pointer size; a second one is the
// i686 module.
INSTANTIATE_TEST_SUITE_P(Modules, ResourcesTest,
                         ::testing::ValuesIn(ModulesToCheck()),
                         [](const auto& info) {
                           if (info.index != 0) return std::string("i686");
                           return std::string(sizeof(void*) == 8 ? "x86_64"
                                                                 : "i686");
                         });

}  // namespace
}  // namespace lexora::test

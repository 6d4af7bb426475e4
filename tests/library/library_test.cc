// liblexora through its C interface, as a program linked against the
// shared library calls it, on dictionaries written by our writer.
#include <lexora/lexora.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Sets an environment variable (or unsets it, for nullopt) for the life
// of the object, and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Texts in code page 1252: 0xE6 is U+00E6, 0xE9 U+00E9.
std::vector<WriterEntry> Entries() {
  return {
      Entry("hello", "\x19he'lou\x19\x01greeting\x1a;\x02hail"s),
      LinkedEntry("run", "\x19r\xE6n\x19\x05move fast\x01" "a spell of running"s,
                  "ran, run;\nruns"),
      Entry("about", "\x0e" "concerning"),
      Entry("wolf", "\x01" "a wild dog"),
      Entry("caf\xE9", "\x01" "a small restaurant"),
  };
}

std::string WriteFixture(const TempDir& dir) {
  WriterOptions options;
  options.kind = 1;
  options.codePage = 1252;
  return WriteDictFile(dir, "words.dic", Entries(), options);
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = WriteFixture(dir_);
    ASSERT_EQ(lexora_open(path_.c_str(), &d_), LEXORA_OK);
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override { lexora_close(d_); }

  // The four texts after a look-up, for comparing in one go.
  std::vector<std::string> Texts() const {
    return {lexora_title(d_), lexora_phonetic(d_), lexora_explain(d_),
            lexora_extended(d_)};
  }

  ScopedEnv codePage_{"LEXORA_CODEPAGE", "1252"};
  TempDir dir_;
  std::string path_;
  lexora_dictionary* d_ = nullptr;
};

const std::vector<std::string> kRun = {
    "run", "r\xC3\xA6n", "vi.move fast;n.a spell of running;",
    "ran, run;\nruns"};
const std::vector<std::string> kNone = {"", "", "", ""};

TEST_F(LibraryTest, LookupGivesTheTextsInUtf8) {
  struct Case {
    const char* word;
    int32_t flag;
    int status;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"hello", LEXORA_MATCH_NEAREST, LEXORA_OK,
       {"hello", "he'lou", "n.greeting...;v.hail;", ""}},
      // Inflected forms are reduced, and the extended text comes along.
      {"running", LEXORA_MATCH_NEAREST, LEXORA_OK, kRun},
      {"wolves", LEXORA_MATCH_EXACT, LEXORA_OK, {"wolf", "", "n.a wild dog;", ""}},
      // The nearest head word answers under flag 0 only.
      {"abouq", LEXORA_MATCH_NEAREST, LEXORA_OK,
       {"about", "", "prep.concerning;", ""}},
      {"abouq", LEXORA_MATCH_EXACT, LEXORA_NOT_FOUND, kNone},
      {"RUN", LEXORA_MATCH_EXACT, LEXORA_NOT_FOUND, kNone},
      {"RUN", LEXORA_MATCH_CASELESS, LEXORA_OK, kRun},
      // UTF-8 in, the code page inside, UTF-8 out.
      {"caf\xC3\xA9", LEXORA_MATCH_EXACT, LEXORA_OK,
       {"caf\xC3\xA9", "", "n.a small restaurant;", ""}},
      // Only the low 16 bits of a flag count, and 3 is no comparison.
      {"RUN", 65536 + LEXORA_MATCH_EXACT, LEXORA_NOT_FOUND, kNone},
      {"run", 65536 + LEXORA_MATCH_EXACT, LEXORA_OK, kRun},
      {"run", 3, LEXORA_NOT_FOUND, kNone},
      {"", LEXORA_MATCH_NEAREST, LEXORA_NOT_FOUND, kNone},
      // Invalid UTF-8 is read as U+FFFD, which no head word answers.
      {"\xFF", LEXORA_MATCH_EXACT, LEXORA_NOT_FOUND, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " flag " + std::to_string(c.flag));
    // A found word first, so that the texts of a miss are seen replaced.
    ASSERT_EQ(lexora_lookup(d_, "hello", LEXORA_MATCH_EXACT), LEXORA_OK);
    EXPECT_EQ(lexora_lookup(d_, c.word, c.flag), c.status);
    EXPECT_EQ(Texts(), c.texts);
  }
}

TEST_F(LibraryTest, WordListForwardsAndBackwards) {
  const char* head = nullptr;
  ASSERT_EQ(lexora_browse(d_, "hello", &head), LEXORA_OK);
  EXPECT_STREQ(head, "hello");
  std::vector<std::string> forwards = {head};
  while (lexora_next(d_, &head) == LEXORA_OK) forwards.push_back(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(forwards, (std::vector<std::string>{"hello", "run", "wolf"}));
  // The end leaves the list where it is.
  ASSERT_EQ(lexora_previous(d_, &head), LEXORA_OK);
  EXPECT_STREQ(head, "run");

  ASSERT_EQ(lexora_browse(d_, "caf\xC3\xA9", &head), LEXORA_OK);
  EXPECT_STREQ(head, "caf\xC3\xA9");
  std::vector<std::string> backwards = {head};
  while (lexora_previous(d_, &head) == LEXORA_OK) backwards.push_back(head);
  EXPECT_EQ(backwards, (std::vector<std::string>{"caf\xC3\xA9", "about"}));

  // Look-ups between the steps leave the list alone.
  ASSERT_EQ(lexora_browse(d_, "hello", &head), LEXORA_OK);
  ASSERT_EQ(lexora_lookup(d_, "wolf", LEXORA_MATCH_EXACT), LEXORA_OK);
  ASSERT_EQ(lexora_next(d_, &head), LEXORA_OK);
  EXPECT_STREQ(head, "run");
}

TEST_F(LibraryTest, WordListWithoutAStart) {
  const char* head = "sentinel";
  EXPECT_EQ(lexora_next(d_, &head), LEXORA_ERROR_NO_LIST);
  EXPECT_EQ(head, nullptr);
  head = "sentinel";
  EXPECT_EQ(lexora_previous(d_, &head), LEXORA_ERROR_NO_LIST);
  EXPECT_EQ(head, nullptr);
  // A word no head word answers leaves no list behind.
  ASSERT_EQ(lexora_browse(d_, "hello", &head), LEXORA_OK);
  head = "sentinel";
  EXPECT_EQ(lexora_browse(d_, "zzz", &head), LEXORA_NOT_FOUND);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(lexora_next(d_, &head), LEXORA_ERROR_NO_LIST);
}

TEST(LibraryBrowseTest, ADamagedBlockEndsTheList) {
  TempDir dir;
  const std::string path = WriteDictFile(
      dir, "damaged.dic",
      {Entry("young", "\x01" "not old"), Entry("zebra", "\x01" "a striped horse")});
  // The entry of "zebra", alone in its block, now runs one byte past it.
  std::string bytes = ReadBytes(path);
  const size_t at = bytes.find("\x05zebra");
  ASSERT_NE(at, std::string::npos);
  bytes[at - 1] = static_cast<char>(bytes[at - 1] + 1);
  WriteBytes(path, bytes);

  lexora_dictionary* d = nullptr;
  ASSERT_EQ(lexora_open(path.c_str(), &d), LEXORA_OK);
  const char* head = nullptr;
  ASSERT_EQ(lexora_browse(d, "young", &head), LEXORA_OK);
  EXPECT_STREQ(head, "young");
  EXPECT_EQ(lexora_next(d, &head), LEXORA_ERROR_DAMAGED);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(lexora_previous(d, &head), LEXORA_ERROR_NO_LIST);
  lexora_close(d);
}

// The index records of bucket 'ab' name blocks that run backwards or
// have no bytes (its size in the table of bucket sizes, bytes 1586-1589 of
// a file with letter sections, zeroed): a walk that reaches them, or
// starts at one, is told the file is damaged, not that it ended.
TEST(LibraryBrowseTest, AnIndexRecordThatNamesNoBlockIsDamage) {
  TempDir dir;
  WriterOptions withLetterSections;
  withLetterSections.kind = 1;
  const std::string path = WriteDictFile(
      dir, "index.dic",
      {Entry("aardvark", "\x01" "an animal"), Entry("abacus", "\x01" "beads"),
       Entry("abbey", "\x01" "a church"), Entry("act", "\x01" "a deed")},
      withLetterSections);
  std::string bytes = ReadBytes(path);
  bytes.replace(1586, 6, 6, '\0');
  WriteBytes(path, bytes);

  lexora_dictionary* d = nullptr;
  ASSERT_EQ(lexora_open(path.c_str(), &d), LEXORA_OK);
  const char* head = nullptr;
  ASSERT_EQ(lexora_browse(d, "aardvark", &head), LEXORA_OK);
  int status = LEXORA_OK;
  for (int i = 0; i < 10 && status == LEXORA_OK; ++i)
    status = lexora_next(d, &head);
  EXPECT_EQ(status, LEXORA_ERROR_DAMAGED);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(lexora_browse(d, "abbey", &head), LEXORA_ERROR_DAMAGED);
  EXPECT_EQ(head, nullptr);
  lexora_close(d);
}

TEST_F(LibraryTest, NullArgumentsAreRefused) {
  const char* head = nullptr;
  EXPECT_EQ(lexora_open(path_.c_str(), nullptr), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_lookup(nullptr, "run", 0), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_lookup(d_, nullptr, 0), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_browse(nullptr, "run", &head), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_browse(d_, nullptr, &head), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_browse(d_, "run", nullptr), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_next(nullptr, &head), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_previous(d_, nullptr), LEXORA_ERROR_ARGUMENT);
  for (const char* text : {lexora_title(nullptr), lexora_phonetic(nullptr),
                           lexora_explain(nullptr), lexora_extended(nullptr)})
    EXPECT_STREQ(text, "");
  lexora_close(nullptr);
}

TEST(LibraryOpenTest, WhatCannotBeOpenedIsAnError) {
  TempDir dir;
  WriteBytes(dir.File("text.dic"), "not a dictionary, only text\n");
  fs::create_directory(dir.File("folder.dic"));
  const std::string cut = WriteDictBytes({Entry("hello", "\x01greeting")});
  WriteBytes(dir.File("cut.dic"), cut.substr(0, 100));
  for (const std::string& name :
       {"missing.dic"s, "text.dic"s, "folder.dic"s, "cut.dic"s, ""s}) {
    SCOPED_TRACE(name);
    lexora_dictionary* d = reinterpret_cast<lexora_dictionary*>(&dir);
    EXPECT_EQ(lexora_open((name.empty() ? name : dir.File(name)).c_str(), &d),
              LEXORA_ERROR_OPEN);
    EXPECT_EQ(d, nullptr);
  }
}

TEST(LibraryOpenTest, DefaultDictionary) {
  TempDir dir;
  const std::string path = WriteFixture(dir);
  {
    // LEXORA_DICT names it.
    ScopedEnv env("LEXORA_DICT", path);
    char buffer[4096];
    EXPECT_EQ(lexora_default_path(buffer, sizeof(buffer)), path.size());
    EXPECT_EQ(buffer, path);
    // A buffer too small gets what fits and its NUL.
    char small[6] = "xxxxx";
    EXPECT_EQ(lexora_default_path(small, 4), path.size());
    EXPECT_EQ(std::string(small), path.substr(0, 3));
    EXPECT_EQ(lexora_default_path(nullptr, 0), path.size());

    lexora_dictionary* d = nullptr;
    ASSERT_EQ(lexora_open(nullptr, &d), LEXORA_OK);
    EXPECT_EQ(lexora_lookup(d, "wolf", LEXORA_MATCH_EXACT), LEXORA_OK);
    lexora_close(d);
  }
  {
    // Else, in the build tree, dmlex.dic next to the library.
    ScopedEnv env("LEXORA_DICT", std::nullopt);
    char buffer[4096];
    const size_t n = lexora_default_path(buffer, sizeof(buffer));
    ASSERT_LT(n, sizeof(buffer));
    EXPECT_EQ(fs::path(buffer),
              fs::path(LEXORA_LIBRARY_PATH).parent_path() / "dmlex.dic");
  }
  {
    // An empty LEXORA_DICT counts as none.
    ScopedEnv env("LEXORA_DICT", "");
    char buffer[4096];
    lexora_default_path(buffer, sizeof(buffer));
    EXPECT_EQ(fs::path(buffer).filename(), "dmlex.dic");
    EXPECT_NE(std::string(buffer), "");
  }
}

// LEXORA_DICT as the tool takes a list of dictionaries: of two or more,
// the library opens the first; a value of one part is one path, taken
// whole, as before.
TEST(LibraryOpenTest, TheFirstOfAListInLexoraDict) {
  TempDir dir;
  const std::string first = WriteFixture(dir);
  const std::string second =
      WriteDictFile(dir, "second.dic", {Entry("zebra", "\x01" "a striped horse")});
  const struct {
    std::string value, path;
  } cases[] = {
      {first + ":" + second, first},
      {":" + first + "::" + second + ":", first},
      {first, first},
      {first + ":", first + ":"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ScopedEnv env("LEXORA_DICT", c.value);
    char buffer[4096];
    EXPECT_EQ(lexora_default_path(buffer, sizeof(buffer)), c.path.size());
    EXPECT_EQ(buffer, c.path);
  }

  ScopedEnv env("LEXORA_DICT", first + ":" + second);
  for (auto open : {lexora_open, lexora_open_v2}) {
    lexora_dictionary* d = nullptr;
    ASSERT_EQ(open(nullptr, &d), LEXORA_OK) << lexora_errmsg(nullptr);
    EXPECT_EQ(lexora_lookup(d, "wolf", LEXORA_MATCH_EXACT), LEXORA_OK);
    EXPECT_EQ(lexora_lookup(d, "zebra", LEXORA_MATCH_EXACT), LEXORA_NOT_FOUND);
    lexora_close(d);
  }
}

TEST(LibraryVersionTest, VersionAndStatusTexts) {
  EXPECT_EQ(std::string(lexora_version()),
            std::to_string(LEXORA_VERSION_MAJOR) + "." +
                std::to_string(LEXORA_VERSION_MINOR) + "." +
                std::to_string(LEXORA_VERSION_PATCH));
  for (int status : {LEXORA_OK, LEXORA_NOT_FOUND, LEXORA_ERROR_ARGUMENT,
                     LEXORA_ERROR_OPEN, LEXORA_ERROR_MEMORY,
                     LEXORA_ERROR_NO_LIST, LEXORA_ERROR_DAMAGED}) {
    SCOPED_TRACE(status);
    EXPECT_STRNE(lexora_status_text(status), "unknown status");
  }
  EXPECT_STREQ(lexora_status_text(42), "unknown status");
}

}  // namespace
}  // namespace lexora::test

// What liblexora 1.1 adds: how a look-up's answer was reached, did-you-mean
// suggestions, an error message per handle, a code page per handle, and
// words given with their length.
#include <lexora/lexora.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The entries of the tests below, in code page 1252.
std::vector<WriterEntry> Entries() {
  return {
      Entry("hello", "\x01greeting"),
      Entry("run", "\x05move fast"),
      Entry("rung", "\x01" "a step of a ladder"),
      Entry("Paris", "\x01" "a city"),
      Entry("wolf", "\x01" "a wild dog"),
  };
}

class Library11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LEXORA_CODEPAGE", "1252", 1);
    path_ = WriteDictFile(dir_, "words.dic", Entries());
    ASSERT_EQ(lexora_open(path_.c_str(), &d_), LEXORA_OK);
  }
  void TearDown() override {
    lexora_close(d_);
    unsetenv("LEXORA_CODEPAGE");
  }

  TempDir dir_;
  std::string path_;
  lexora_dictionary* d_ = nullptr;
};

// A hit, a word but for case, an inflected form, and a guess told apart
// from an answer: all LEXORA_OK under LEXORA_MATCH_NEAREST, as in 1.0.
TEST_F(Library11Test, TheMatchKindTellsAGuessFromAnAnswer) {
  const struct {
    const char* word;
    int32_t flag;
    int status;
    int kind;
    const char* title;
  } cases[] = {
      {"run", LEXORA_MATCH_NEAREST, LEXORA_OK, LEXORA_KIND_EXACT, "run"},
      {"RUN", LEXORA_MATCH_NEAREST, LEXORA_OK, LEXORA_KIND_CASE, "run"},
      {"paris", LEXORA_MATCH_CASELESS, LEXORA_OK, LEXORA_KIND_CASE, "Paris"},
      {"running", LEXORA_MATCH_NEAREST, LEXORA_OK, LEXORA_KIND_INFLECTED, "run"},
      {"wolves", LEXORA_MATCH_EXACT, LEXORA_OK, LEXORA_KIND_INFLECTED, "wolf"},
      {"qqqqzz", LEXORA_MATCH_NEAREST, LEXORA_OK, LEXORA_KIND_NEAREST, nullptr},
      {"qqqqzz", LEXORA_MATCH_EXACT, LEXORA_NOT_FOUND, LEXORA_KIND_NONE, ""},
  };
  EXPECT_EQ(lexora_match_kind(d_), LEXORA_KIND_NONE);  // before any look-up
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " flag " + std::to_string(c.flag));
    EXPECT_EQ(lexora_lookup(d_, c.word, c.flag), c.status);
    EXPECT_EQ(lexora_match_kind(d_), c.kind);
    if (c.title != nullptr) {
      EXPECT_STREQ(lexora_title(d_), c.title);
    }
  }
  EXPECT_EQ(lexora_match_kind(nullptr), LEXORA_KIND_NONE);
}

TEST(Library11KindTest, KindNamesAreTheToolsJsonNames) {
  const struct {
    int kind;
    const char* name;
  } cases[] = {{LEXORA_KIND_NONE, "none"},       {LEXORA_KIND_EXACT, "exact"},
               {LEXORA_KIND_CASE, "case"},       {LEXORA_KIND_INFLECTED, "inflected"},
               {LEXORA_KIND_NEAREST, "nearest"}, {99, "none"},
               {-1, "none"}};
  for (const auto& c : cases) EXPECT_STREQ(lexora_kind_name(c.kind), c.name);
}

TEST_F(Library11Test, SuggestsWhatAMisspellingMeant) {
  ASSERT_EQ(lexora_suggest(d_, "wolff", 5), LEXORA_OK);
  ASSERT_EQ(lexora_suggestion_count(d_), 1u);
  EXPECT_STREQ(lexora_suggestion(d_, 0), "wolf");
  EXPECT_EQ(lexora_suggestion(d_, 1), nullptr);

  ASSERT_EQ(lexora_suggest(d_, "runx", 1), LEXORA_OK);
  ASSERT_EQ(lexora_suggestion_count(d_), 1u);
  EXPECT_STREQ(lexora_suggestion(d_, 0), "run");

  EXPECT_EQ(lexora_suggest(d_, "zzzzzzzzzz", 5), LEXORA_NOT_FOUND);
  EXPECT_EQ(lexora_suggestion_count(d_), 0u);
  EXPECT_EQ(lexora_errcode(d_), LEXORA_OK);  // an answer, not an error

  EXPECT_EQ(lexora_suggest(nullptr, "run", 5), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_suggest(d_, nullptr, 5), LEXORA_ERROR_ARGUMENT);
  EXPECT_EQ(lexora_suggestion_count(nullptr), 0u);
  EXPECT_EQ(lexora_suggestion(nullptr, 0), nullptr);
}

TEST_F(Library11Test, AWordIsTakenWithItsLength) {
  EXPECT_EQ(lexora_lookup_n(d_, "runzzz", 3, LEXORA_MATCH_EXACT), LEXORA_OK);
  EXPECT_STREQ(lexora_title(d_), "run");
  // A NUL inside the word does not end it: no head word holds one.
  for (int32_t flag : {LEXORA_MATCH_NEAREST, LEXORA_MATCH_EXACT,
                       LEXORA_MATCH_CASELESS}) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(lexora_lookup_n(d_, "run\0zzz", 7, flag), LEXORA_NOT_FOUND);
    EXPECT_STREQ(lexora_title(d_), "");
  }
  const char* head = nullptr;
  ASSERT_EQ(lexora_browse_n(d_, "rungs", 4, &head), LEXORA_OK);
  EXPECT_STREQ(head, "rung");
  ASSERT_EQ(lexora_suggest_n(d_, "wolfxx", 5, 5), LEXORA_OK);
  EXPECT_STREQ(lexora_suggestion(d_, 0), "wolf");
}

// Each handle says why its last call failed, in words.
TEST(Library11ErrorTest, MessagesNameTheFileAndTheReason) {
  TempDir dir;
  WriteBytes(dir.File("text.dic"), std::string(2000, 'x'));
  fs::create_directory(dir.File("folder.dic"));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.File("missing.dic"), "no such file"},
      {dir.File("folder.dic"), "it is a folder"},
      {dir.File("text.dic"), "not a dictionary: "},
      {"/dev/null", "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // 1.1: a handle that tells why.
    lexora_dictionary* d = nullptr;
    EXPECT_EQ(lexora_open_v2(c.path.c_str(), &d), LEXORA_ERROR_OPEN);
    ASSERT_NE(d, nullptr);
    const std::string message = lexora_errmsg(d);
    EXPECT_EQ(message.rfind("cannot open " + c.path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(lexora_errcode(d), LEXORA_ERROR_OPEN);
    // Every call on it fails the same way.
    EXPECT_EQ(lexora_lookup(d, "run", 0), LEXORA_ERROR_OPEN);
    EXPECT_EQ(lexora_errmsg(d), message);
    lexora_close(d);

    // 1.0: no handle, and the reason for the thread.
    d = reinterpret_cast<lexora_dictionary*>(&dir);
    EXPECT_EQ(lexora_open(c.path.c_str(), &d), LEXORA_ERROR_OPEN);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(lexora_errcode(nullptr), LEXORA_ERROR_OPEN);
    EXPECT_EQ(lexora_errmsg(nullptr), message);
  }
}

TEST_F(Library11Test, TheMessageFollowsTheLastCall) {
  EXPECT_STREQ(lexora_errmsg(d_), "not an error");
  const char* head = nullptr;
  EXPECT_EQ(lexora_next(d_, &head), LEXORA_ERROR_NO_LIST);
  EXPECT_EQ(lexora_errcode(d_), LEXORA_ERROR_NO_LIST);
  EXPECT_NE(std::string(lexora_errmsg(d_)).find("no word list"),
            std::string::npos);
  EXPECT_EQ(lexora_set_codepage(d_, 12345), LEXORA_ERROR_ARGUMENT);
  EXPECT_STREQ(lexora_errmsg(d_), "code page 12345 is not supported");
  EXPECT_EQ(lexora_lookup(d_, "zzzz", LEXORA_MATCH_EXACT), LEXORA_NOT_FOUND);
  EXPECT_EQ(lexora_errcode(d_), LEXORA_OK);
  EXPECT_STREQ(lexora_errmsg(d_), "not an error");
}

// A glossary written in code page 1253 (Greek): "logos" explained as
// λόγος, and a head word ending in α.
std::string WriteGreek(const TempDir& dir) {
  WriterOptions options;
  options.codePage = 1253;
  return WriteDictFile(dir, "greek.dic",
                       {Entry("logos", "\x01\xEB\xFC\xE3\xEF\xF2"),
                        Entry("logos\xE1", "\x01\xE1")},
                       options);
}

const std::string kLogosGreek = "n.\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82;";
const std::string kLogosWestern = "n.\xC3\xAB\xC3\xBC\xC3\xA3\xC3\xAF\xC3\xB2;";

// Without LEXORA_CODEPAGE a handle reads the texts in the code page the
// file records; two handles in one process may read in two.
TEST(Library11CodePageTest, EachHandleReadsInItsOwnCodePage) {
  TempDir dir;
  const std::string path = WriteGreek(dir);
  unsetenv("LEXORA_CODEPAGE");
  lexora_dictionary* greek = nullptr;
  lexora_dictionary* western = nullptr;
  ASSERT_EQ(lexora_open(path.c_str(), &greek), LEXORA_OK);
  ASSERT_EQ(lexora_open(path.c_str(), &western), LEXORA_OK);
  EXPECT_EQ(lexora_codepage(greek), 1253u);
  ASSERT_EQ(lexora_set_codepage(western, 1252), LEXORA_OK);
  EXPECT_EQ(lexora_codepage(western), 1252u);

  ASSERT_EQ(lexora_lookup(greek, "logos", LEXORA_MATCH_EXACT), LEXORA_OK);
  ASSERT_EQ(lexora_lookup(western, "logos", LEXORA_MATCH_EXACT), LEXORA_OK);
  EXPECT_EQ(lexora_explain(greek), kLogosGreek);
  EXPECT_EQ(lexora_explain(western), kLogosWestern);
  // Words go in, and head words come out, in the handle's code page.
  EXPECT_EQ(lexora_lookup(greek, "logos\xCE\xB1", LEXORA_MATCH_EXACT), LEXORA_OK);
  EXPECT_EQ(lexora_lookup(western, "logos\xC3\xA1", LEXORA_MATCH_EXACT),
            LEXORA_OK);
  const char* head = nullptr;
  ASSERT_EQ(lexora_browse(greek, "logos\xCE\xB1", &head), LEXORA_OK);
  EXPECT_STREQ(head, "logos\xCE\xB1");
  lexora_close(greek);
  lexora_close(western);
  EXPECT_EQ(lexora_codepage(nullptr), 0u);
}

// LEXORA_CODEPAGE, when set, stands over what the file records.
TEST(Library11CodePageTest, TheEnvironmentStandsOverTheFile) {
  TempDir dir;
  const std::string path = WriteGreek(dir);
  setenv("LEXORA_CODEPAGE", "1252", 1);
  lexora_dictionary* d = nullptr;
  ASSERT_EQ(lexora_open(path.c_str(), &d), LEXORA_OK);
  EXPECT_EQ(lexora_codepage(d), 1252u);
  ASSERT_EQ(lexora_lookup(d, "logos", LEXORA_MATCH_EXACT), LEXORA_OK);
  EXPECT_EQ(lexora_explain(d), kLogosWestern);
  lexora_close(d);
  unsetenv("LEXORA_CODEPAGE");
}

TEST(Library11VersionTest, TheVersionIsOneOne) {
  EXPECT_EQ(LEXORA_VERSION_MAJOR, 1);
  EXPECT_EQ(LEXORA_VERSION_MINOR, 1);
  EXPECT_STREQ(lexora_version(), "1.1.0");
}

}  // namespace
}  // namespace lexora::test

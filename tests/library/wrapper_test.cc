// The C++ wrapper of liblexora: a dictionary that closes itself, errors as
// exceptions, texts as strings.
#include <lexora/lexora.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

class WrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // LEXORA_CODEPAGE is set before any dictionary in the test opens, and CodePageAndErrorMessages
    // expects codepage() to answer 1252.
    setenv("LEXORA_CODEPAGE", "1252", 1);
    WriterOptions options;
    // Kind 1 gives the file letter sections, which hold extended texts; only "run" is written with
    // one.
    options.kind = 1;
    path_ = WriteDictFile(
        dir_, "words.dic",
        {Entry("about", "\x0e" "concerning"),
         LinkedEntry("run", "\x01" "a spell of running", "ran, run; runs"),
         Entry("wolf", "\x01" "a wild dog")},
        options);
  }

  TempDir dir_;
  std::string path_;
};

TEST_F(WrapperTest, LookupAndTexts) {
  lexora::Dictionary d(path_);
  // Lookup without a Match argument takes the inflected form "running" to its head word "run", and
  // the texts read after it are those of "run".
  EXPECT_TRUE(d.lookup("running"));
  EXPECT_EQ(d.title(), "run");
  EXPECT_EQ(d.phonetic(), "");
  // The content's first byte 0x01 comes back as "n." and a ";" closes the text; "run" has no
  // phonetic text, so phonetic() gives "".
  EXPECT_EQ(d.explain(), "n.a spell of running;");
  EXPECT_EQ(d.extended(), "ran, run; runs");
  // An exact match keeps case, so "RUN" fails, and a failed lookup leaves the title empty instead
  // of keeping "run".
  EXPECT_FALSE(d.lookup("RUN", lexora::Match::Exact));
  EXPECT_EQ(d.title(), "");
  EXPECT_TRUE(d.lookup("RUN", lexora::Match::Caseless));
  // The C enum value is taken as well; under it "wolves" still finds "wolf", so an inflected form
  // counts as exact here while a change of case does not.
  EXPECT_TRUE(d.lookup("wolves", LEXORA_MATCH_EXACT));
  EXPECT_EQ(d.title(), "wolf");
}

TEST_F(WrapperTest, BrowseUntilTheEnd) {
  lexora::Dictionary d(path_);
  std::vector<std::string> words;
  // browse and next each return an optional word, and the loop stops at the first empty one, after
  // the last head word "wolf".
  for (auto w = d.browse("about"); w; w = d.next()) words.push_back(*w);
  EXPECT_EQ(words, (std::vector<std::string>{"about", "run", "wolf"}));
  // After next has run past the end, previous answers "run", the word before "wolf".
  EXPECT_EQ(d.previous(), "run");
  // A start word after every head word gives no list, and the step that follows throws
  // LEXORA_ERROR_NO_LIST instead of returning nullopt.
  EXPECT_EQ(d.browse("zzz"), std::nullopt);
  try {
    d.next();
    FAIL() << "a step without a list threw nothing";
  } catch (const lexora::Error& e) {
    EXPECT_EQ(e.status(), LEXORA_ERROR_NO_LIST);
  }
}

TEST_F(WrapperTest, OpenFailureThrows) {
  try {
    // The constructor throws; what() is the library's general text for the status, while message()
    // also carries the path (see CodePageAndErrorMessages).
    lexora::Dictionary d(dir_.File("missing.dic"));
    FAIL() << "opening a missing file threw nothing";
  } catch (const lexora::Error& e) {
    EXPECT_EQ(e.status(), LEXORA_ERROR_OPEN);
    EXPECT_STREQ(e.what(), lexora_status_text(LEXORA_ERROR_OPEN));
  }
}

TEST_F(WrapperTest, MovedFromObjectHoldsNothing) {
  lexora::Dictionary a(path_);
  lexora_dictionary* handle = a.handle();
  lexora::Dictionary b(std::move(a));
  // The moved-from object holds a null handle: its lookup throws, but title() answers "" without
  // throwing.
  EXPECT_EQ(a.handle(), nullptr);
  EXPECT_EQ(b.handle(), handle);
  EXPECT_THROW(a.lookup("run"), lexora::Error);
  EXPECT_EQ(a.title(), "");

  // c opens a second handle of its own; after the move assignment it holds b's handle, which still
  // answers lookups.
  lexora::Dictionary c(path_);
  c = std::move(b);  // c's own handle is closed
  EXPECT_EQ(c.handle(), handle);
  EXPECT_TRUE(c.lookup("wolf"));
}

TEST_F(WrapperTest, DefaultDictionaryFromTheEnvironment) {
  // DefaultPath returns the path named by LEXORA_DICT, and the default constructor opens it; the
  // variable is unset at the end so later tests in the process do not see it.
  setenv("LEXORA_DICT", path_.c_str(), 1);
  EXPECT_EQ(lexora::DefaultPath(), path_);
  lexora::Dictionary d;
  EXPECT_TRUE(d.lookup("about", lexora::Match::Exact));
  unsetenv("LEXORA_DICT");
}

// The word goes to the library with its length: a NUL inside it is part
// of the word, which no head word then answers.
TEST_F(WrapperTest, AWordWithANulIsNotCutAtIt) {
  lexora::Dictionary d(path_);
  for (lexora::Match match : {lexora::Match::Exact, lexora::Match::Caseless,
                              lexora::Match::Nearest}) {
    // The trace shows the match mode by its integer value.
    SCOPED_TRACE(static_cast<int>(match));
    // The length 7 keeps "zzz" after the NUL, so even Nearest finds nothing and the kind stays
    // None.
    EXPECT_FALSE(d.lookup(std::string("run\0zzz", 7), match));
    EXPECT_EQ(d.title(), "");
    EXPECT_EQ(d.kind(), lexora::Kind::None);
  }
  EXPECT_TRUE(d.lookup(std::string("run"), lexora::Match::Exact));
  // browse is passed the length too, so "ab\0out" is not cut to "ab", and no list is given.
  EXPECT_EQ(d.browse(std::string("ab\0out", 6)), std::nullopt);
}

// One word for each kind: an exact head word, a difference of case, an inflected form, and a
// string with no close word, for which lookup still succeeds as Nearest.
TEST_F(WrapperTest, KindsAndSuggestions) {
  lexora::Dictionary d(path_);
  const struct {
    const char* word;
    lexora::Kind kind;
  } cases[] = {{"run", lexora::Kind::Exact},
               {"Run", lexora::Kind::Case},
               {"running", lexora::Kind::Inflected},
               {"qqqq", lexora::Kind::Nearest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_TRUE(d.lookup(c.word));
    EXPECT_EQ(d.kind(), c.kind);
  }
  EXPECT_STREQ(lexora::name(lexora::Kind::Nearest), "nearest");
  // suggest returns the head words close to a misspelling; for a word with nothing close it gives
  // an empty vector and does not throw.
  EXPECT_EQ(d.suggest("wolff"), std::vector<std::string>{"wolf"});
  EXPECT_EQ(d.suggest("zzzzzzzzz"), std::vector<std::string>{});
}

TEST_F(WrapperTest, CodePageAndErrorMessages) {
  lexora::Dictionary d(path_);
  EXPECT_EQ(d.codepage(), 1252u);
  try {
    // An unknown code page throws LEXORA_ERROR_ARGUMENT, and message() names the number, as
    // lexora_errmsg does in the thread test.
    d.set_codepage(12345);
    FAIL() << "an unknown code page threw nothing";
  } catch (const lexora::Error& e) {
    EXPECT_EQ(e.status(), LEXORA_ERROR_ARGUMENT);
    EXPECT_EQ(e.message(), "code page 12345 is not supported");
  }
  try {
    lexora::Dictionary missing(dir_.File("missing.dic"));
    FAIL() << "opening a missing file threw nothing";
  } catch (const lexora::Error& e) {
    // The message for a failed open gives the full path, then the reason.
    EXPECT_EQ(e.message(),
              "cannot open " + dir_.File("missing.dic") + ": no such file");
  }
}

}  // namespace
}  // namespace lexora::test

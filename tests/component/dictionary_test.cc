// CDictionary: its states, the HRESULT of every method in each, what
// reaches the engine and which texts a host reads afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/format.h"
#include "tests/component/system_paths.h"
#include "tests/component/test_dictionary.h"

namespace lexora::test {
namespace {

using namespace std::string_literals;

// Runs the object against a scripted engine: script_ supplies the entries and the knobs and
// records every call, path, engine created and Close.
class DictionaryTest : public ::testing::Test {
 protected:
  // script_ is declared before d_, so it is built first and outlives the object that reads it.
  DictionaryTest() : d_(&script_) {
    // kHello below holds the title, phonetic and explain texts read after looking up this record.
    script_.entries["hello"] =
        EntryRecord("hello", "\x19he'lou\x19\x01greeting\x1a;\x02hail"s);
    // run's entry is followed by an extended record, so its stored records are longer than the
    // entry record alone.
    script_.entries["run"] = EntryRecord("run", "\x02move fast"s) +
                             Record(DICT_REC_EXTENDED, "more about run");
  }

  HRESULT Lookup(const std::u16string& word, LONG flag = 0) {
    // The temporary BSTR lives to the end of the full expression, past the call.
    return d_.Lookup(MakeBstr(word).get(), flag);
  }
  HRESULT OpenAny() { return d_.Open(MakeBstr(u"some.dic").get()); }
  // Counts every engine call except the unfilled flag-2 ones, which in the inflection test's trace
  // come before the sized and filled lookup.
  int LookupCalls() const {
    int n = 0;
    for (const EngineCall& c : script_.calls) n += c.flag != 2 || c.fill;
    return n;
  }

  EngineScript script_;
  TestDictionary d_;
};

const Texts kHello{u"hello", u"he'lou", u"n.greeting...;v.hail;"};
const Texts kEmpty{};

// Before any Open no engine exists, so the lookup is refused without one and the getters read
// empty texts.
TEST_F(DictionaryTest, NewObjectRefusesLookupsAndHasEmptyTexts) {
  EXPECT_EQ(Lookup(u"hello"), S_FALSE);
  EXPECT_EQ(script_.enginesCreated, 0);
  EXPECT_EQ(ReadTexts(d_), kEmpty);
  EXPECT_EQ(d_.LastResult(), nullptr);
  EXPECT_EQ(d_.LastResultLength(), 0);
}

TEST_F(DictionaryTest, LookupFormatsTheEntryAndKeepsItsRecords) {
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(script_.openPaths, std::vector<std::string>{"some.dic"});
  EXPECT_EQ(Lookup(u"hello"), S_OK);
  EXPECT_EQ(ReadTexts(d_), kHello);
  const std::string& records = script_.entries["hello"];
  // The records kept after a success are the entry's bytes exactly, not the formatted texts.
  ASSERT_EQ(d_.LastResultLength(), static_cast<int32_t>(records.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d_.LastResult()),
                        records.size()),
            records);
}

// The trace: the given form is probed with flag 2, then its held form run, and only run is sized
// and filled with the host's flag 1.
TEST_F(DictionaryTest, InflectedWordIsLookedUpInItsHeldFormWithTheHostFlag) {
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(Lookup(u"running", 1), S_OK);
  const std::vector<EngineCall> want = {{"running", false, 2},
                                        {"run", false, 2},
                                        {"run", false, 1},
                                        {"run", true, 1}};
  EXPECT_EQ(script_.calls, want);
  EXPECT_EQ(ReadTexts(d_).title, u"run");
}

TEST_F(DictionaryTest, FlagIsPassedAsItsLow16Bits) {
  ASSERT_EQ(OpenAny(), S_OK);
  // 65537 is 0x10001, whose low 16 bits are 1; the -1 below has low bits 0xFFFF, which is 3 or
  // above.
  EXPECT_EQ(Lookup(u"hello", 65537), S_OK);
  EXPECT_EQ(script_.calls.back(), (EngineCall{"hello", true, 1}));
  // Flag 3 and above make every lookup fail.
  EXPECT_EQ(Lookup(u"hello", 3), S_FALSE);
  EXPECT_EQ(Lookup(u"hello", -1), S_FALSE);
}

TEST_F(DictionaryTest, FailedLookupLeavesTextsAndRecordsOfTheLastSuccess) {
  ASSERT_EQ(OpenAny(), S_OK);
  ASSERT_EQ(Lookup(u"run"), S_OK);
  ASSERT_EQ(Lookup(u"hello"), S_OK);
  const std::string& records = script_.entries["hello"];

  struct Failure {
    const char* name;
    void (*arrange)(EngineScript&);
    std::u16string word;
  };
  const Failure failures[] = {
      {"not_held", [](EngineScript&) {}, u"zebra"},
      {"size_zero", [](EngineScript& s) { s.reportedSize = 0; }, u"run"},
      {"size_negative", [](EngineScript& s) { s.reportedSize = -5; }, u"run"},
      // A larger reported size makes the object replace its buffer before
      // the fill fails.
      {"fill_fails_after_growth",
       [](EngineScript& s) {
         s.reportedSize = 4000;
         s.failFill = true;
       },
       u"run"},
      {"fill_fails", [](EngineScript& s) { s.failFill = true; }, u"run"},
      // A fill that reports more than the size call did cannot have fitted
      // the buffer: its records are not trusted.
      {"fill_reports_more_than_size_call",
       [](EngineScript& s) { s.fillReportedSize = 1000; }, u"run"},
      {"exception", [](EngineScript& s) { s.throwInLookup = true; }, u"run"},
  };
  // Each case first restores every knob, so only the failure it arranges is in force.
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    script_.reportedSize.reset();
    script_.fillReportedSize.reset();
    script_.failFill = false;
    script_.throwInLookup = false;
    f.arrange(script_);
    EXPECT_EQ(Lookup(f.word), S_FALSE);
    EXPECT_EQ(ReadTexts(d_), kHello);
    ASSERT_EQ(d_.LastResultLength(), static_cast<int32_t>(records.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d_.LastResult()),
                          records.size()),
              records);
  }
  script_.reportedSize.reset();
  script_.fillReportedSize.reset();
  script_.failFill = false;
  script_.throwInLookup = false;
  // With the knobs reset, the same word is found again: none of the failures left the object
  // unusable.
  EXPECT_EQ(Lookup(u"run"), S_OK);
  EXPECT_EQ(ReadTexts(d_).title, u"run");
}

TEST_F(DictionaryTest, ResultBufferFollowsTheLongestResult) {
  // Records of several sizes in turn: each fill must land in a buffer at
  // least as large as its size call reported.
  const std::string big = std::string(1, '\x01') + std::string(3000, 'b');
  // big's records exceed 7000 bytes, far past hello's and run's, so the buffer must grow for big
  // and still serve the smaller words afterwards.
  script_.entries["big"] = EntryRecord("big", big) +
                           Record(DICT_REC_EXTENDED, std::string(4095, 'e'));
  ASSERT_EQ(OpenAny(), S_OK);
  for (const char16_t* word : {u"hello", u"big", u"run", u"big", u"hello"}) {
    SCOPED_TRACE(std::string(word, word + 3));
    EXPECT_EQ(Lookup(word), S_OK);
  }
  EXPECT_EQ(ReadTexts(d_), kHello);
  ASSERT_EQ(Lookup(u"big"), S_OK);
  EXPECT_EQ(d_.LastResultLength(),
            static_cast<int32_t>(script_.entries["big"].size()));
  const Texts t = ReadTexts(d_);
  // The explain text is cut at 255 characters: n. and 253 of the 3000 b's.
  EXPECT_EQ(t.explain, u"n." + std::u16string(253, u'b'));
}

TEST_F(DictionaryTest, WordsRefusedBeforeTheEngine) {
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(d_.Lookup(nullptr, 0), S_FALSE);
  EXPECT_EQ(Lookup(u""), S_FALSE);
  EXPECT_EQ(Lookup(u"\u00ffhello"), S_FALSE);
  EXPECT_EQ(Lookup(u"\u4e2d\u6587"), S_FALSE);
  EXPECT_EQ(Lookup(u"\U0001F600"), S_FALSE);
  // An ANSI form of 511 bytes or more is never looked up.
  EXPECT_EQ(Lookup(std::u16string(511, u'a')), S_FALSE);
  EXPECT_TRUE(script_.calls.empty());
  EXPECT_EQ(ReadTexts(d_), kEmpty);

  // 510 a's still reach the engine, which holds no such word, so the result is S_FALSE; the limit
  // lies between 510 and 511 bytes.
  EXPECT_EQ(Lookup(std::u16string(510, u'a')), S_FALSE);
  EXPECT_FALSE(script_.calls.empty()) << "510 bytes reach the engine";
}

// A word holding a NUL (a BSTR may) is no head word: it is found nowhere,
// never taken for the shorter word before the NUL, and never reaches the
// engine; the texts stay those of the last word found.
TEST_F(DictionaryTest, AWordHoldingANulIsFoundNowhere) {
  ASSERT_EQ(OpenAny(), S_OK);
  ASSERT_EQ(Lookup(u"hello"), S_OK);
  // Cleared so that an empty list afterwards proves none of the twelve lookups reached the engine.
  script_.calls.clear();
  for (const std::u16string& word :
       {u"run\0ning"s, u"run\0"s, u"\0run"s, u"\0"s}) {
    for (const LONG flag : {0, 1, 2}) {
      SCOPED_TRACE(flag);
      EXPECT_EQ(Lookup(word, flag), S_FALSE);
    }
  }
  EXPECT_TRUE(script_.calls.empty());
  EXPECT_EQ(ReadTexts(d_), kHello);
}

// Only the first engine call's word is checked; the lookups' own results are ignored. The cases
// show é arriving as byte 0xE9 and a character the code page lacks as ?.
TEST_F(DictionaryTest, WordReachesTheEngineInTheAnsiCodePage) {
  ASSERT_EQ(OpenAny(), S_OK);
  struct Case {
    const char* name;
    std::u16string word;
    std::string engineSees;
  };
  const Case cases[] = {
      {"accented_first_letter", u"\u00e9t\u00e9", "\xE9t\xE9"},
      {"unrepresentable_later", u"a\u4e2d", "a?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_.calls.clear();
    Lookup(c.word);
    ASSERT_FALSE(script_.calls.empty());
    EXPECT_EQ(script_.calls[0].word, c.engineSees);
  }
}

// Open raises a count and Close lowers it; the engine's Close is reached when a Close takes the
// count from 1 to 0, and not by a Close at 2 or at 0.
TEST_F(DictionaryTest, OpenCountAndClose) {
  // Close before any Open: nothing to match, the count stays 0.
  EXPECT_EQ(d_.Close(), S_OK);
  EXPECT_EQ(d_.Close(), S_OK);
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 0);

  ASSERT_EQ(OpenAny(), S_OK);
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 2);
  EXPECT_EQ(d_.Close(), S_OK);
  EXPECT_EQ(script_.closeCalls, 0);
  EXPECT_EQ(Lookup(u"hello"), S_OK);
  EXPECT_EQ(d_.Close(), S_OK);
  EXPECT_EQ(script_.closeCalls, 1);
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 0);

  // Closed: refused without the engine, texts kept.
  const int before = LookupCalls();
  EXPECT_EQ(Lookup(u"run"), S_FALSE);
  EXPECT_EQ(LookupCalls(), before);
  EXPECT_EQ(script_.SizeTries().size(), 1u);
  EXPECT_EQ(ReadTexts(d_), kHello);

  // More Closes than Opens do not take the count below 0: one Open is
  // enough to look up again, and one Close closes again.
  EXPECT_EQ(d_.Close(), S_OK);
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 0);
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(Lookup(u"run"), S_OK);
  EXPECT_EQ(d_.Close(), S_OK);
  EXPECT_EQ(script_.closeCalls, 2);
  // One engine served every Open and Close in this test.
  EXPECT_EQ(script_.enginesCreated, 1);
}

// A failed engine open still creates the engine and keeps it, but does not raise the count; the
// next Open reuses it.
TEST_F(DictionaryTest, FailedOpenKeepsEngineAndCount) {
  script_.openResult = DICT_ERR_NOTFOUND;
  EXPECT_EQ(OpenAny(), S_FALSE);
  EXPECT_EQ(script_.enginesCreated, 1);
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 0);
  EXPECT_EQ(Lookup(u"hello"), S_FALSE);
  EXPECT_TRUE(script_.calls.empty());

  script_.openResult = 0;
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(script_.enginesCreated, 1);
  EXPECT_EQ(Lookup(u"hello"), S_OK);
}

// When the engine cannot be made, Open gives E_OUTOFMEMORY whatever the path, null included, and
// no path reaches the engine.
TEST_F(DictionaryTest, EngineThatCannotBeCreatedGivesOutOfMemory) {
  script_.failCreate = true;
  EXPECT_EQ(OpenAny(), E_OUTOFMEMORY);
  EXPECT_EQ(d_.Open(nullptr), E_OUTOFMEMORY);
  EXPECT_TRUE(script_.openPaths.empty());
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 0);
  EXPECT_EQ(Lookup(u"hello"), S_FALSE);
  EXPECT_EQ(d_.Close(), S_OK);

  // The next Open tries again.
  script_.failCreate = false;
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(script_.enginesCreated, 1);
  EXPECT_EQ(Lookup(u"hello"), S_OK);
}

// The count stays 1 after the failed Open, yet lookups are refused: a held count alone does not
// let a lookup through.
TEST_F(DictionaryTest, FailedOpenAfterSuccessStopsLookupsUntilNextSuccess) {
  ASSERT_EQ(OpenAny(), S_OK);
  ASSERT_EQ(Lookup(u"hello"), S_OK);
  script_.openResult = DICT_ERR_FORMAT;
  EXPECT_EQ(d_.Open(MakeBstr(u"broken.dic").get()), S_FALSE);
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 1);
  script_.calls.clear();
  EXPECT_EQ(Lookup(u"run"), S_FALSE);
  EXPECT_TRUE(script_.calls.empty()) << "the engine holds no dictionary";
  EXPECT_EQ(ReadTexts(d_), kHello);

  script_.openResult = 0;
  ASSERT_EQ(OpenAny(), S_OK);
  EXPECT_EQ(CDictionaryProbe::OpenCount(d_), 2);
  EXPECT_EQ(Lookup(u"run"), S_OK);
}

TEST_F(DictionaryTest, OpenPathsAsTheEngineGetsThem) {
  // The engine gets the path up to the embedded NUL.
  const std::u16string nul = u"a.dic\0b"s;
  EXPECT_EQ(d_.Open(MakeBstr(nul).get()), S_OK);
  EXPECT_EQ(d_.Open(MakeBstr(u"").get()), S_OK);  // the engine judges it
  std::vector<std::string> want = {"a.dic", ""};
  // Each system path case pairs a given path with the narrow form the engine must receive.
  for (const PathCase& c : SystemPathCases()) {
    EXPECT_EQ(d_.Open(MakeBstr(c.given).get()), S_OK);
    want.push_back(c.engineGets);
  }
  EXPECT_EQ(script_.openPaths, want);
}

TEST_F(DictionaryTest, NullPathOpensDefaultDictionaryNextToTheModule) {
  // The component is linked into this test program, its module.
  const std::string dir = TestProgramFolder();
  ASSERT_FALSE(dir.empty());
  // The name dmlex.dic takes 9 bytes and the NUL one more, so a folder beyond 250 bytes would not
  // fit in 260.
  if (dir.size() + 10 > 260) GTEST_SKIP() << "build folder too deep";
  EXPECT_EQ(d_.Open(nullptr), S_OK);
  EXPECT_EQ(script_.openPaths, std::vector<std::string>{dir + "dmlex.dic"});
}

TEST_F(DictionaryTest, GettersAndLanguageIds) {
  EXPECT_EQ(d_.GetTitle(nullptr), E_POINTER);
  EXPECT_EQ(d_.GetExplain(nullptr), E_POINTER);
  EXPECT_EQ(d_.GetPhonetic(nullptr), E_POINTER);

  // Each call gives a new string; what the parameter held is not freed.
  BSTR first = nullptr;
  BSTR second = nullptr;
  ASSERT_EQ(d_.GetTitle(&first), S_OK);
  ASSERT_EQ(d_.GetTitle(&second), S_OK);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(SysStringLen(first), 0u);
  // Both strings belong to the caller and are freed here.
  SysFreeString(first);
  SysFreeString(second);

  // 1234 stays in value: the language id getters leave it untouched, the setters change nothing
  // the getters show, and a null pointer still gives S_OK.
  LONG value = 1234;
  EXPECT_EQ(d_.get_SrcLanguageId(&value), S_OK);
  EXPECT_EQ(d_.get_DestLanguageId(&value), S_OK);
  EXPECT_EQ(value, 1234);
  EXPECT_EQ(d_.put_SrcLanguageId(9), S_OK);
  EXPECT_EQ(d_.put_DestLanguageId(9), S_OK);
  EXPECT_EQ(d_.get_SrcLanguageId(&value), S_OK);
  EXPECT_EQ(value, 1234);
  EXPECT_EQ(d_.get_SrcLanguageId(nullptr), S_OK);
}

// Two Opens leave the count at 2; destruction deletes the engine without calling its Close.
TEST(DictionaryLifetimeTest, DestructionDeletesTheEngineInAnyState) {
  EngineScript script;
  {
    TestDictionary d(&script);
    ASSERT_EQ(d.Open(MakeBstr(u"x").get()), S_OK);
    ASSERT_EQ(d.Open(MakeBstr(u"x").get()), S_OK);
  }
  EXPECT_TRUE(script.engineDestroyed);
  EXPECT_EQ(script.closeCalls, 0);
}

}  // namespace
}  // namespace lexora::test

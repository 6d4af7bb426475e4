// Lookup on dictionaries written by our writer: which head word answers a
// word under each flag, and the records written for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/block_scan.h"
#include "engine/dict_engine.h"
#include "tests/engine/engine_test_util.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

using Probe = CDictEngineProbe;

const std::string kAboutText = "\x01near in time.";           // 14 bytes
const std::string kAppleText = "\x01" "fruit tree";           // 11 bytes
const std::string kAppleMore(100, 'm');
const std::string kApplyText = "\x02" + std::string(257, 'y');  // L = 264
const std::string kAxeMore(4095, 'x');

std::vector<WriterEntry> MainEntries(bool linked) {
  auto maybeLinked = [&](const std::string& h, const std::string& t,
                         const std::string& more) {
    return linked ? LinkedEntry(h, t, more) : Entry(h, t);
  };
  return {
      Entry("a", "\x01" "article"),
      Entry("ab ", "\x01with a blank"),
      Entry("abound", "\x02plenty"),
      Entry("about", kAboutText),
      maybeLinked("apple", kAppleText, kAppleMore),
      Entry("apply", kApplyText),
      maybeLinked("axe", "\x01tool", kAxeMore),
      Entry("zebra", "\x01striped"),
  };
}

struct Variant {
  const char* name;
  uint8_t kind;
  bool preamble;
  uint16_t records;
};

class LookupTest : public ::testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    WriterOptions options;
    options.kind = GetParam().kind;
    options.preamble = GetParam().preamble;
    options.preambleRecords = GetParam().records;
    path_ = WriteDictFile(dir_, "d.dic", MainEntries(options.kind == 1), options);
    ASSERT_EQ(engine_.Open(path_.c_str()), DICT_OK);
  }
  TempDir dir_;
  std::string path_;
  CDictEngine engine_;
};

TEST_P(LookupTest, ResolvesAndJudgesByFlag) {
  struct Case {
    const char* word;
    uint16_t flag;
    uint16_t code;
    const char* headWord;  // of the entry record, on success
  };
  const Case cases[] = {
      {"about", 0, DICT_OK, "about"},
      {"about", 1, DICT_OK, "about"},
      {"about", 2, DICT_OK, "about"},
      {"About", 0, DICT_OK, "about"},
      {"About", 1, DICT_ERR_PARAM, nullptr},
      {"About", 2, DICT_OK, "about"},
      {"ABOUT", 2, DICT_OK, "about"},
      {"abouq", 0, DICT_OK, "about"},  // first head word not less
      {"abouq", 1, DICT_ERR_PARAM, nullptr},
      {"abouq", 2, DICT_ERR_PARAM, nullptr},
      {"abound", 1, DICT_OK, "abound"},
      {"aboutzz", 0, DICT_OK, "about"},  // shortened twice
      {"aboutzz", 2, DICT_ERR_PARAM, nullptr},
      {"abou", 0, DICT_OK, "abound"},
      {"abx", 0, DICT_OK, "apple"},   // no record: the next bucket's block
      {"abx", 1, DICT_ERR_PARAM, nullptr},
      {"zebras", 0, DICT_OK, "zebra"},
      {"zz", 0, DICT_ERR_NOTFOUND, nullptr},  // nothing from here on
      {"", 0, DICT_OK, "a"},
      {"", 1, DICT_ERR_PARAM, nullptr},
      {"", 2, DICT_ERR_PARAM, nullptr},
      {"a", 1, DICT_OK, "a"},
      {"ab", 1, DICT_OK, "ab "},   // the stored head word, blank included
      // Pass 2 gives the stored "ab ", whose length differs from the word's.
      {"AB", 2, DICT_ERR_PARAM, nullptr},
      {"about", 3, DICT_ERR_PARAM, nullptr},  // no comparison of mode 3
      {"about", 4, DICT_ERR_PARAM, nullptr},
      {"about", 65535, DICT_ERR_PARAM, nullptr},
      {"apply", 1, DICT_OK, "apply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.word + "' flag " + std::to_string(c.flag));
    LookupOutcome out = LookupWord(engine_, c.word, c.flag);
    EXPECT_EQ(out.code, c.code);
    if (c.headWord != nullptr) {
      EXPECT_EQ(out.headWord, c.headWord);
    }
  }
  int size = -7;
  EXPECT_EQ(engine_.Lookup(nullptr, nullptr, &size, 0), DICT_ERR_PARAM);
  EXPECT_EQ(size, -7);
  // A missing size output is a missing argument too, with or without a
  // buffer; the switch keeps what the last lookup set.
  unsigned char buffer[64] = {};
  EXPECT_EQ(engine_.Lookup("about", nullptr, nullptr, 3), DICT_ERR_PARAM);
  EXPECT_EQ(engine_.Lookup("about", buffer, nullptr, 0), DICT_ERR_PARAM);
  EXPECT_EQ(Probe::ExtendedText(engine_), 1);
  EXPECT_EQ(buffer[0], 0);
}

// An engine whose comparison answers as told and notes what it was asked.
class JudgedEngine : public CDictEngine {
 public:
  int Compare(const char* word, int wordLen, const char* candidate,
              int candidateLen, int mode) override {
    asked.push_back(std::string(word, static_cast<size_t>(wordLen)) + "|" +
                    std::string(candidate, static_cast<size_t>(candidateLen)) +
                    "|" + std::to_string(mode));
    return answer;
  }
  int answer = 1;
  std::vector<std::string> asked;
};

// Lookup judges the resolved head word through the table of virtual
// operations: a derived comparison decides, whatever the flag.
TEST_P(LookupTest, JudgesThroughTheVirtualComparison) {
  JudgedEngine engine;
  ASSERT_EQ(engine.Open(path_.c_str()), DICT_OK);
  struct Case {
    const char* word;
    uint16_t flag;
    int answer;
    uint16_t code;
    const char* asked;  // word|head word|mode
  };
  const Case cases[] = {
      {"abouq", 1, 1, DICT_OK, "abouq|about|1"},
      {"about", 0, 0, DICT_ERR_PARAM, "about|about|0"},
      {"ab", 65535, 1, DICT_OK, "ab|ab|65535"},  // pass 1 drops the blank
      {"ABOUND", 7, 1, DICT_OK, "ABOUND|abound|7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    engine.answer = c.answer;
    engine.asked.clear();
    int size = -7;
    EXPECT_EQ(engine.Lookup(c.word, nullptr, &size, c.flag), c.code);
    EXPECT_EQ(engine.asked, std::vector<std::string>{c.asked});
    EXPECT_EQ(size == -7, c.code != DICT_OK);
  }
}

TEST_P(LookupTest, RecordsOfPlainAndLongEntries) {
  LookupOutcome about = LookupWord(engine_, "about", 1);
  ASSERT_EQ(about.code, DICT_OK);
  // L = 20, hl = 5: one record of 23 bytes.
  EXPECT_EQ(about.records, std::string("\x00\x14\x00\x05", 4) + "about" + kAboutText);

  LookupOutcome apply = LookupWord(engine_, "apply", 1);
  ASSERT_EQ(apply.code, DICT_OK);
  std::vector<Record> records = SplitRecords(apply.records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].type, DICT_REC_ENTRY);
  EXPECT_EQ(records[0].payload, "\x05" "apply" + kApplyText);
  EXPECT_EQ(records[0].payload.size(), 264u);
}

TEST_P(LookupTest, RecordsOfLinkedEntries) {
  const bool sections = GetParam().kind == 1;
  LookupOutcome apple = LookupWord(engine_, "apple", 1);
  ASSERT_EQ(apple.code, DICT_OK);
  std::vector<Record> records = SplitRecords(apple.records);
  if (!sections) {
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].payload, "\x05" "apple" + kAppleText);
    return;
  }
  // L = 20, hl = 5, a link and 11 bytes of text, 100 bytes of extended text.
  EXPECT_EQ(apple.records.size(), 123u);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].type, DICT_REC_ENTRY);
  EXPECT_EQ(records[0].payload, "\x05" "apple" + kAppleText);
  EXPECT_EQ(records[0].payload.size(), 17u);
  EXPECT_EQ(records[1].type, DICT_REC_EXTENDED);
  EXPECT_EQ(records[1].payload, kAppleMore);

  LookupOutcome axe = LookupWord(engine_, "AXE", 2);
  ASSERT_EQ(axe.code, DICT_OK);
  records = SplitRecords(axe.records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].payload, kAxeMore);  // 4095 bytes and the NUL
}

// The entry of a head word, found in the block buffer after a lookup.
lexora::engine::BlockEntry FindInBlock(CDictEngine& engine, int32_t length,
                                       const std::string& head) {
  lexora::engine::BlockEntry e{};
  for (int32_t pos = 0; lexora::engine::NextBlockEntry(
           Probe::BlockBuffer(engine), length, &pos, &e);) {
    if (std::string(reinterpret_cast<const char*>(e.headWord), e.hl) == head)
      return e;
  }
  ADD_FAILURE() << head << " is not in the block";
  return e;
}

TEST_P(LookupTest, ExtendedTextSwitch) {
  const bool sections = GetParam().kind == 1;
  int size = 0;
  // A lookup with flag 3 turns the switch off, is refused, and the next
  // lookup turns it on again.
  EXPECT_EQ(engine_.Lookup("apple", nullptr, &size, 3), DICT_ERR_PARAM);
  EXPECT_EQ(Probe::ExtendedText(engine_), 0);
  ASSERT_EQ(engine_.Lookup("apple", nullptr, &size, 0), DICT_OK);
  EXPECT_EQ(Probe::ExtendedText(engine_), 1);
  EXPECT_EQ(size, sections ? 123 : 20);

  uint32_t start, end;
  int32_t length;
  ASSERT_EQ(Probe::LocateBlock(engine_, "apple", &start, &length, &end), DICT_OK);
  const lexora::engine::BlockEntry e = FindInBlock(engine_, length, "apple");
  ASSERT_EQ(e.contentLess1, sections ? 19 : 16);  // without the link: 3 less
  struct Case {
    int32_t on;
    int32_t size;
    std::string extended;
  };
  // Without sections "apple" is a plain entry, whatever the switch says.
  std::vector<Case> cases = {{1, 123, kAppleMore}, {0, 23, ""}};
  if (!sections) cases = {{1, 20, ""}, {0, 20, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on);
    Probe::SetExtendedText(engine_, c.on);
    int32_t reported = 0;
    EXPECT_EQ(Probe::BuildResultRecords(engine_, e.headWord, e.contentLess1, e.hl,
                                        nullptr, &reported),
              c.size);
    EXPECT_EQ(reported, c.size);
    std::string buffer(static_cast<size_t>(c.size), '\x55');
    int32_t filled = c.size;
    EXPECT_EQ(Probe::BuildResultRecords(
                  engine_, e.headWord, e.contentLess1, e.hl,
                  reinterpret_cast<unsigned char*>(buffer.data()), &filled),
              c.size);
    std::vector<Record> records = SplitRecords(buffer);
    EXPECT_EQ(records[0].payload, "\x05" "apple" + kAppleText);
    if (!sections) {
      EXPECT_EQ(records.size(), 1u);
      continue;
    }
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].type, DICT_REC_EXTENDED);
    EXPECT_EQ(records[1].payload, c.extended);
  }
}

TEST_P(LookupTest, FillCallNeverWritesPastTheReportedSize) {
  for (const char* word : {"about", "apple", "apply"}) {
    SCOPED_TRACE(word);
    int size = 0;
    ASSERT_EQ(engine_.Lookup(word, nullptr, &size, 0), DICT_OK);
    // A host that passes less than was reported, as after a change of the
    // file between the calls, gets a refusal and an untouched buffer.
    std::string buffer(static_cast<size_t>(size), '\x55');
    int capacity = size - 1;
    EXPECT_EQ(engine_.Lookup(word, reinterpret_cast<unsigned char*>(buffer.data()),
                             &capacity, 0),
              DICT_ERR_NOTFOUND);
    EXPECT_EQ(capacity, size - 1);
    EXPECT_EQ(buffer, std::string(buffer.size(), '\x55'));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LookupTest,
    ::testing::Values(Variant{"Kind0", 0, false, 0}, Variant{"Kind1", 1, false, 0},
                      Variant{"Kind1Preamble3", 1, true, 3},
                      Variant{"Kind0Preamble0", 0, true, 0}),
    [](const ::testing::TestParamInfo<Variant>& info) { return info.param.name; });

// Bodies that begin with a link marker or are empty, patched into files of
// either kind: the engine reads an entry by its bytes.
TEST(LookupBodiesTest, MarkersEmptyBodiesAndLetterlessLinks) {
  struct Case {
    const char* name;
    uint8_t kind;
    std::string head;
    int marker;  // the body's first byte, or -1 for none
    std::string rest;
    std::vector<Record> records;
  };
  const std::string offset0("\0\0", 2);
  const std::vector<Case> cases = {
      {"kind 0: a link has nothing to point into", 0, "about", 30, offset0 + "text",
       {{0, "\x05" "about" "text"}, {1, ""}}},
      {"marker 31 reads like 30", 1, "abbey", 31, offset0 + "text",
       {{0, "\x05" "abbey" "text"}, {1, "first text"}}},
      {"a head word that begins with a digit", 1, "9lives", 30, offset0 + "cat",
       {{0, "\x06" "9lives" "cat"}, {1, ""}}},
      {"a marker alone is text", 1, "abc", 30, "", {{0, "\x03" "abc" "\x1e"}}},
      {"a marker and one byte are text", 1, "abd", 31, "\x01",
       {{0, "\x03" "abd" "\x1f\x01"}}},
      {"an empty body is plain", 1, "abe", -1, "", {{0, "\x03" "abe"}}},
      {"a link with no text", 1, "abf", 30, offset0,
       {{0, "\x03" "abf"}, {1, "first text"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterOptions options;
    options.kind = c.kind;
    const std::string placeholder = c.marker >= 0 ? "\x7f" : "";
    std::vector<WriterEntry> entries = {Entry(c.head, placeholder + c.rest)};
    // "first text" lies at offset 0 of the section of 'a'.
    if (c.kind == 1) entries.push_back(LinkedEntry("aardvark", "x", "first text"));
    // The entry after the one looked up has a length byte of 30.
    entries.push_back(Entry(c.head + "!", std::string(30 - 2 - c.head.size(), 'q')));
    std::string bytes;
    WriterError error;
    ASSERT_TRUE(WriteDictionary(entries, options, &bytes, &error)) << error.message;
    if (c.marker >= 0) {
      const size_t at = bytes.find(static_cast<char>(c.head.size()) + c.head + "\x7f");
      ASSERT_NE(at, std::string::npos);
      bytes[at + 1 + c.head.size()] = static_cast<char>(c.marker);
    }
    TempDir dir;
    const std::string path = dir.File("d.dic");
    WriteBytes(path, bytes);
    CDictEngine engine;
    ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
    LookupOutcome out = LookupWord(engine, c.head.c_str(), 1);
    ASSERT_EQ(out.code, DICT_OK);
    std::vector<Record> records = SplitRecords(out.records);
    ASSERT_EQ(records.size(), c.records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].type, c.records[i].type) << i;
      EXPECT_EQ(records[i].payload, c.records[i].payload) << i;
    }
  }
}

// The empty word resolves to a stored all-blank head word of its block,
// which every comparison accepts: both are empty once the blanks go.
TEST(LookupBodiesTest, EmptyWordAndAnAllBlankHeadWord) {
  TempDir dir;
  const std::string path =
      WriteDictFile(dir, "d.dic", {Entry("  ", "blank"), Entry("a", "article")});
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  for (uint16_t flag : {0, 1, 2}) {
    SCOPED_TRACE(flag);
    LookupOutcome out = LookupWord(engine, "", flag);
    ASSERT_EQ(out.code, DICT_OK);
    EXPECT_EQ(out.records, std::string("\0\x08\0\x02  blank", 11));
  }
  EXPECT_EQ(LookupWord(engine, "a", 1).headWord, "a");
}

TEST(LookupExtendedTextTest, ReadsUpToTheNulWithinOneWindow) {
  TempDir dir;
  WriterOptions options;
  options.kind = 1;
  const std::string path = WriteDictFile(
      dir, "d.dic",
      {LinkedEntry("bee", "x", "buzz"), LinkedEntry("bear", "x", std::string(4095, 'b'))},
      options);
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  unsigned char dest[4100];
  // "bear" sorts first: its text lies at offset 0, "buzz" at 4096.
  struct Case {
    unsigned char c;
    uint16_t link;
    int32_t expected;
    int32_t result;
    std::string text;  // what a destination receives
  };
  const std::string bear(4095, 'b');
  const Case cases[] = {
      {'b', 0, 4095, 4095, bear},
      {'B', 4096, 4, 4, "buzz"},
      {'b', 4096, 0, 4, ""},
      {'b', 4096, 4096, 4, "buzz" + std::string(4092, '\0')},  // padded
      {'b', 4096, 2, 4, "bu"},                                  // cut
      {'1', 0, 0, -1, ""},
      {'b', 0, 4097, -1, ""},
      {'b', 60000, 10, 0, std::string(10, '\0')},  // past the body
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.c)) + " " + std::to_string(c.link));
    EXPECT_EQ(Probe::ReadExtendedText(engine, c.c, c.link, c.expected, nullptr), c.result);
    std::memset(dest, 0x55, sizeof(dest));
    EXPECT_EQ(Probe::ReadExtendedText(engine, c.c, c.link, c.expected, dest), c.result);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dest), c.text.size()), c.text);
    EXPECT_EQ(dest[c.text.size()], 0x55) << "written past the expected length";
  }
}

}  // namespace
}  // namespace lexora::test

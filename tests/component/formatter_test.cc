// The entry formatter: control bytes of an entry text, the record walk and
// the room of the three fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "component/entry_format.h"
#include "platform/codepage.h"
#include "tests/component/test_dictionary.h"

namespace lexora::test {
namespace {

using namespace std::string_literals;

// Fields with the room of a dictionary object's.
struct Fields {
  char title[64] = {};
  char phonetic[64] = {};
  char explain[256] = {};

  // Whether each field holds its NUL within its room.
  bool Ended() const {
    return std::memchr(title, 0, sizeof(title)) != nullptr &&
           std::memchr(phonetic, 0, sizeof(phonetic)) != nullptr &&
           std::memchr(explain, 0, sizeof(explain)) != nullptr;
  }
};

// Formats the records into the fields in code page cp, as a lookup would
// have left them: in a buffer of exactly their size, so that a read past
// them is caught.
void Format(Fields& f, const std::string& records, unsigned int cp = 1252) {
  std::unique_ptr<unsigned char[]> buffer(
      new unsigned char[std::max<size_t>(records.size(), 1)]);
  std::memcpy(buffer.get(), records.data(), records.size());
  FormatResult(buffer.get(), records.size(),
               {f.title, f.phonetic, f.explain, cp});
}

struct TextCase {
  const char* name;
  std::string text;  // entry text behind the head word "w"
  std::string phonetic;
  std::string explain;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class EntryTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(EntryTextTest, SplitsIntoPhoneticAndExplanation) {
  const TextCase& c = GetParam();
  Fields f;
  Format(f, EntryRecord("w", c.text));
  EXPECT_EQ(std::string(f.title), "w");
  EXPECT_EQ(std::string(f.phonetic), c.phonetic);
  EXPECT_EQ(std::string(f.explain), c.explain);
}

INSTANTIATE_TEST_SUITE_P(
    ControlBytes, EntryTextTest,
    ::testing::Values(
        TextCase{"worked_example",
                 "\x19he'lou\x19\x01greeting\x1a;\x02hail"s, "he'lou",
                 "n.greeting...;v.hail;"},
        TextCase{"semicolon_inside_phonetic_run", "\x19" "a;b\x19"s, "a;b", ""},
        TextCase{"text_before_marker", "abc\x01x"s, "", "abcn.x;"},
        TextCase{"each_further_25_opens_plain_text",
                 "\x19p\x19q\x19r"s, "p", "qr"},
        TextCase{"semicolon_after_closing_25_is_text", "\x19p\x19;x"s, "p",
                 ";x"},
        TextCase{"semicolon_ends_sense_group", "\x01" "a;b;c"s, "",
                 "n.a;bc"},
        TextCase{"empty_group_skipped", "\x01\x02x"s, "", "v.x;"},
        TextCase{"byte_21_has_no_abbreviation", "\x15x"s, "", "x"},
        TextCase{"nul_opens_plain_text", "\x00x"s, "", "x"},
        TextCase{"ellipsis_outside_group_kept", "be\x1a"s, "", "be\x1a"},
        TextCase{"ellipsis_inside_group_expanded", "\x01" "be\x1a"s, "",
                 "n.be...;"},
        TextCase{"nul_inside_phonetic_run_ends_it", "\x19p\x00x"s, "p", "x"},
        TextCase{"nul_inside_phonetic_run_then_marker", "\x19p\x00\x03x"s,
                 "p", "a.x;"},
        TextCase{"separator_31_and_phonetic_again",
                 "\x19p\x1fq\x19r"s, "pr", "q"},
        TextCase{"marker_20", "\x14x"s, "", "abbr.x;"},
        TextCase{"only_separators", "\x01;\x15\x00"s, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartOfSpeechTest, EveryMarkerHasItsAbbreviation) {
  const char* expected[] = {"n.",   "v.",   "a.",    "ad.",   "vi.",
                            "vt.",  "pl.",  "vbl.",  "int.",  "art.",
                            "aux.", "num.", "conj.", "prep.", "pron.",
                            "st.",  "adj.", "adv.",  "pr.",   "abbr."};
  for (int marker = 1; marker <= 20; ++marker) {
    SCOPED_TRACE(marker);
    Fields f;
    Format(f, EntryRecord("w", std::string(1, static_cast<char>(marker)) + "x"));
    EXPECT_EQ(std::string(f.explain), std::string(expected[marker - 1]) + "x;");
  }
}

struct WalkCase {
  const char* name;
  std::string records;
  std::string title;
  std::string phonetic;
  std::string explain;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class RecordWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(RecordWalkTest, FormatsEntryRecordsOnly) {
  const WalkCase& c = GetParam();
  Fields f;
  // Texts of an earlier entry must not survive a new format.
  Format(f, EntryRecord("old", "\x19old\x19\x01old"s));
  Format(f, c.records);
  EXPECT_EQ(std::string(f.title), c.title);
  EXPECT_EQ(std::string(f.phonetic), c.phonetic);
  EXPECT_EQ(std::string(f.explain), c.explain);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordWalkTest,
    ::testing::Values(
        WalkCase{"extended_record_ignored",
                 EntryRecord("hello", "\x01hi"s) +
                     Record(1, "extended words"),
                 "hello", "", "n.hi;"},
        // Records of any type but 0 are passed over, even when their
        // payload reads like an entry.
        WalkCase{"other_types_ignored",
                 Record(2, "\x01zx\x01y"s) + EntryRecord("a", "x") +
                     Record(255, "\x01zx\x01y"s),
                 "a", "", "x"},
        WalkCase{"empty_record_skipped",
                 Record(0, "") + EntryRecord("a", "x"), "a", "", "x"},
        WalkCase{"record_past_the_end_ends_walk",
                 EntryRecord("a", "x") + "\x00\x09\x00" "abc"s, "a", "", "x"},
        WalkCase{"header_cut_short", EntryRecord("a", "x") + "\x00\x05"s,
                 "a", "", "x"},
        WalkCase{"no_head_word", Record(0, "\x00text"s), "", "", "text"},
        WalkCase{"title_only", EntryRecord("alone", ""), "alone", "", ""},
        WalkCase{"trailing_blanks_kept", EntryRecord("ab ", "x"), "ab ", "",
                 "x"},
        WalkCase{"later_entry_replaces_title_appends_texts",
                 EntryRecord("one", "\x19p\x19\x01x"s) +
                     EntryRecord("two", "\x19q\x19\x02y"s),
                 "two", "pq", "n.x;v.y;"},
        WalkCase{"later_entry_without_head_word_keeps_title",
                 EntryRecord("one", "x") + Record(0, "\x00y"s), "one", "",
                 "xy"},
        // A head-word length beyond its record: the record is damaged and
        // left out; the walk goes on with the next one.
        WalkCase{"head_word_longer_than_record",
                 Record(0, "\x09" "abc"s) + EntryRecord("next", "z"), "next",
                 "", "z"},
        WalkCase{"head_word_exactly_fills_record", Record(0, "\x03" "abc"s),
                 "abc", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldRoomTest, LongTextsAreCutToTheirFields) {
  Fields f;
  const std::string head(200, 'h');
  const std::string phonetic(100, 'p');
  std::string text = "\x19" + phonetic + "\x19";
  for (int i = 0; i < 40; ++i) text += "\x01sense";
  Format(f, EntryRecord(head, text));
  EXPECT_EQ(std::string(f.title), std::string(63, 'h'));
  EXPECT_EQ(std::string(f.phonetic), std::string(63, 'p'));
  std::string explain;
  for (int i = 0; i < 40; ++i) explain += "n.sense;";
  EXPECT_EQ(std::string(f.explain), explain.substr(0, 255));
}

// Two characters of code page 936.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";

// Whether this system knows the lead bytes of code page 936.
bool HasCodePage936() { return platform::IsDoubleByteCodePage(936); }

TEST(FieldRoomTest, DoubleByteTextIsCutAtAWholeCharacter) {
  if (!HasCodePage936()) GTEST_SKIP() << "code page 936 unknown here";
  Fields f;
  std::string phonetic, explain;
  for (int i = 0; i < 40; ++i) phonetic += kZhong;
  for (int i = 0; i < 200; ++i) explain += kWen;
  Format(f, EntryRecord("a", "\x19" + phonetic + "\x19" + explain), 936);
  // 63 bytes of room hold 31 characters; 255 bytes hold 127.
  std::string wantPhonetic, wantExplain;
  for (int i = 0; i < 31; ++i) wantPhonetic += kZhong;
  for (int i = 0; i < 127; ++i) wantExplain += kWen;
  EXPECT_EQ(std::string(f.phonetic), wantPhonetic);
  EXPECT_EQ(std::string(f.explain), wantExplain);
}

// Where a double-byte character straddles the end of a field it is left
// out, and the byte it leaves free stays free: nothing appended after the
// cut reaches the field, whatever later segments or entries hold, while
// the other fields go on filling.
struct CutCase {
  const char* name;
  std::string records;
  std::string title;
  std::string phonetic;
  std::string explain;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

std::string Times(size_t n, char c) { return std::string(n, c); }

class FieldCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(FieldCutTest, FieldCutAtItsEndTakesNothingMore) {
  if (!HasCodePage936()) GTEST_SKIP() << "code page 936 unknown here";
  const CutCase& c = GetParam();
  Fields f;
  Format(f, c.records, 936);
  EXPECT_EQ(std::string(f.title), c.title);
  EXPECT_EQ(std::string(f.phonetic), c.phonetic);
  EXPECT_EQ(std::string(f.explain), c.explain);
  // A new formatting starts with the whole room of every field again.
  Format(f, EntryRecord("w", "\x19p\x19\x01x"s), 936);
  EXPECT_EQ(std::string(f.phonetic), "p");
  EXPECT_EQ(std::string(f.explain), "n.x;");
}

INSTANTIATE_TEST_SUITE_P(
    DoubleByte, FieldCutTest,
    ::testing::Values(
        // The phonetic text holds 63 bytes: 62 and a character of two.
        CutCase{"phonetic_then_later_phonetic_run",
                EntryRecord("phon", "\x19" + Times(62, 'a') + kZhong +
                                        "\x01x\x19" "d"),
                "phon", Times(62, 'a'), "n.x;"},
        CutCase{"phonetic_then_second_phonetic_run_after_plain_text",
                EntryRecord("w", "\x19" + Times(62, 'a') + kZhong +
                                     "\x15q\x19" "d" + kWen),
                "w", Times(62, 'a'), "q"},
        CutCase{"phonetic_then_phonetic_run_of_a_later_entry",
                EntryRecord("w", "\x19" + Times(62, 'a') + kZhong) +
                    EntryRecord("v", "\x19" "d\x19" "e"),
                "v", Times(62, 'a'), "e"},
        // The explanation holds 255 bytes: "n." and 252 leave one free.
        CutCase{"sense_group_without_its_semicolon",
                EntryRecord("expl", "\x01" + Times(252, 'y') + kZhong),
                "expl", "", "n." + Times(252, 'y')},
        CutCase{"sense_group_then_plain_text",
                EntryRecord("w", "\x01" + Times(252, 'y') + kZhong + ";z"),
                "w", "", "n." + Times(252, 'y')},
        CutCase{"sense_group_then_phonetic_run_still_fills",
                EntryRecord("w", "\x01" + Times(252, 'y') + kZhong +
                                     "\x19p" + kWen),
                "w", "p" + kWen, "n." + Times(252, 'y')},
        CutCase{"plain_text_then_plain_text",
                EntryRecord("w", Times(254, 'y') + kZhong + "\x15z"), "w", "",
                Times(254, 'y')},
        CutCase{"plain_text_then_sense_group",
                EntryRecord("w", Times(254, 'y') + kZhong + "\x01x"), "w", "",
                Times(254, 'y')},
        CutCase{"plain_text_then_text_of_a_later_entry",
                EntryRecord("w", Times(254, 'y') + kZhong) +
                    EntryRecord("v", "z"),
                "v", "", Times(254, 'y')},
        // The title holds 63 bytes too; a later head word replaces it
        // whole.
        CutCase{"title", EntryRecord(Times(62, 't') + kZhong + "u", "x"),
                Times(62, 't'), "", "x"},
        CutCase{"title_replaced_by_a_later_head_word",
                EntryRecord(Times(62, 't') + kZhong, "x") +
                    EntryRecord("v" + kWen, "y"),
                "v" + kWen, "", "xy"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every field holds the beginning of the text it would hold with room
// enough, cut in front of the first character that does not fit: fields
// of the usual room against fields of 65536 bytes, over random entries
// with long texts, in a single-byte and a double-byte code page.
std::string CutToRoom(const std::string& text, size_t room, unsigned int cp) {
  if (text.size() <= room) return text;
  size_t end = room;
  if (platform::IsDoubleByteCodePage(cp)) {
    // Characters are told apart by reading the text from its start.
    for (size_t i = 0; i < room;) {
      if (!platform::IsLeadByte(cp, static_cast<unsigned char>(text[i]))) {
        ++i;
      } else if (i + 1 >= room) {
        end = i;
        break;
      } else {
        i += 2;
      }
    }
  }
  return text.substr(0, end);
}

std::string RandomText(std::mt19937& random, size_t length) {
  std::string text;
  while (text.size() < length) {
    const unsigned r = random() % 16;
    if (r < 6) {
      text += static_cast<char>('a' + random() % 26);
    } else if (r < 11) {  // a double-byte character
      text += static_cast<char>(0x81 + random() % 0x7E);
      text += static_cast<char>(0x40 + random() % 0xBF);
    } else if (r == 11) {  // a byte that may be a lone lead byte
      text += static_cast<char>(0x80 + random() % 0x80);
    } else if (r == 12) {
      text += '\x19';
    } else if (r == 13) {
      text += static_cast<char>(random() % 2 ? ';' : '\x1a');
    } else if (random() % 4 == 0) {
      text += static_cast<char>(random() % 32);
    }
  }
  return text;
}

TEST(FormatterTest, FieldsHoldTheBeginningOfTheirTextWithRoomEnough) {
  for (const unsigned int cp : {1252u, 936u}) {
    if (cp == 936 && !HasCodePage936()) continue;
    SCOPED_TRACE(cp);
    std::mt19937 random(18);
    for (int round = 0; round < 4000; ++round) {
      std::string records;
      for (unsigned n = 1 + random() % 2; n > 0; --n) {
        const std::string head = RandomText(random, random() % 80);
        records += EntryRecord(head.substr(0, 255),
                               RandomText(random, random() % 400));
      }
      Fields f;
      Format(f, records, cp);
      std::vector<char> title(65536), phonetic(65536), explain(65536);
      FormatResult(reinterpret_cast<const unsigned char*>(records.data()),
                   records.size(), {title, phonetic, explain, cp});
      SCOPED_TRACE("round " + std::to_string(round));
      EXPECT_EQ(std::string(f.title), CutToRoom(title.data(), 63, cp));
      EXPECT_EQ(std::string(f.phonetic), CutToRoom(phonetic.data(), 63, cp));
      ASSERT_EQ(std::string(f.explain), CutToRoom(explain.data(), 255, cp));
    }
  }
}

// AppendMbcs keeps whole characters only; AppendBytes copies bytes as
// they are and cuts at a whole character only where the room ends. Both
// tell whether the room ended, that is whether something did not fit.
TEST(AppendTest, DoubleByteRules) {
  if (!HasCodePage936()) GTEST_SKIP() << "code page 936 unknown here";
  using Append = bool (*)(std::span<char>, const char*, size_t, unsigned int);
  const Append mbcs = AppendMbcs;
  const Append bytes = AppendBytes;
  struct Case {
    const char* name;
    Append append;
    std::string dest;
    std::string source;
    int count;    // -1: the whole source
    size_t room;  // the field's size, its NUL included
    std::string want;
    bool ended;   // the room ended: a character did not fit
  };
  const Case cases[] = {
      {"whole_characters", mbcs, "x", kZhong + kWen, 4, 64,
       "x" + kZhong + kWen, false},
      {"count_splits_a_character", mbcs, "", kZhong + kWen, 3, 64, kZhong,
       false},
      {"lead_byte_before_nul", mbcs, "", kZhong + "\xD6"s + "\0q"s, 5, 64,
       kZhong, false},
      {"unpaired_lead_in_destination_overwritten", mbcs, "ab\xD6"s, "cd", 2, 64,
       "abcd", false},
      {"single_bytes_pass", mbcs, "", "abc", 2, 64, "ab", false},
      {"stops_at_nul", mbcs, "", "ab\0cd"s, 5, 64, "ab", false},
      // A character that does not fit the room is left out whole.
      {"room_ends_before_a_character", mbcs, "a", kZhong + kWen, 4, 4,
       "a" + kZhong, true},
      {"mbcs_exact_fit", mbcs, "a", kZhong, 2, 4, "a" + kZhong, false},
      {"bytes_unpaired_lead_at_end_stays", bytes, "", "x\xD6", -1, 8, "x\xD6",
       false},
      {"bytes_lead_in_destination_pairs", bytes, "ab\xD6", "\xD0", -1, 8,
       "ab" + kZhong, false},
      {"bytes_exact_fit", bytes, "a", kZhong, -1, 4, "a" + kZhong, false},
      {"bytes_cut_leaves_no_half_character", bytes, "ab", kZhong, -1, 4, "ab",
       true},
      {"bytes_cut_after_whole_characters", bytes, "", "a" + kZhong + kWen, -1, 5,
       "a" + kZhong, true},
      {"bytes_stop_at_nul", bytes, "", "ab\0cd"s, -1, 8, "ab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char field[64] = {};
    std::memcpy(field, c.dest.data(), c.dest.size());
    const bool ended = c.append(
        {field, c.room}, c.source.data(),
        c.count >= 0 ? static_cast<size_t>(c.count) : c.source.size(), 936);
    EXPECT_EQ(std::string(field), c.want);
    EXPECT_EQ(ended, c.ended);
  }
}

// The head word and a sense group's pieces are copied byte for byte: in a
// double-byte code page a lead byte without its trail byte stays in the
// title, and one at the end of a sense group pairs with the ";" after it.
TEST(FieldRoomTest, TitleAndSenseGroupsKeepTheirBytes) {
  if (!HasCodePage936()) GTEST_SKIP() << "code page 936 unknown here";
  Fields f;
  Format(f, EntryRecord("ab\xD6", "\x01x\xD6;y"), 936);
  EXPECT_EQ(std::string(f.title), "ab\xD6");
  EXPECT_EQ(std::string(f.explain), "n.x\xD6;y");
}

TEST(AppendMbcsTest, SingleByteCodePageKeepsHighBytes) {
  char field[8] = {};
  // 0xD6 is a letter in 1252, not a lead byte.
  AppendMbcs(field, "\xD6\xD0\xD6", 3, 1252);
  EXPECT_EQ(std::string(field), "\xD6\xD0\xD6");
}

// Records of random bytes, in both kinds of code page: the formatter reads
// nothing outside them (the sanitizer build checks) and every field stays
// NUL-ended within its room.
TEST(FormatterTest, RandomRecordsStayInBounds) {
  for (const unsigned int cp : {1252u, 936u}) {
    SCOPED_TRACE(cp);
    std::mt19937 random(20261214);
    Fields f;
    for (int round = 0; round < 3000; ++round) {
      std::string records(random() % 700, '\0');
      for (char& c : records) {
        // Mostly control bytes and lead bytes, where the rules are.
        const unsigned r = random() % 4;
        c = static_cast<char>(r == 0 ? random() % 32
                                     : r == 1 ? 0x81 + random() % 0x7E
                                              : random() % 256);
      }
      if (records.size() >= 3 && random() % 2) {
        // A well-formed header now and then, so that entries get parsed.
        records[0] = 0;
        const size_t len = std::min<size_t>(records.size() - 3,
                                            random() % 700);
        records[1] = static_cast<char>(len & 0xFF);
        records[2] = static_cast<char>(len >> 8);
      }
      Format(f, records, cp);
      ASSERT_TRUE(f.Ended()) << "round " << round;
    }
  }
}

// The object formats in the ANSI code page and gives its texts in UTF-16.
TEST(FormatterTest, GettersGiveTheTextsInUtf16) {
  EngineScript script;
  script.entries["caf\xE9"] =
      EntryRecord("caf\xE9", "\x19" "ka'fei\x19\x01\x80 5"s);
  TestDictionary d(&script);
  ASSERT_EQ(d.Open(MakeBstr(u"any").get()), S_OK);
  ASSERT_EQ(d.Lookup(MakeBstr(u"caf\u00e9").get(), 0), S_OK);
  const Texts t = ReadTexts(d);
  EXPECT_EQ(t.title, u"caf\u00e9");
  EXPECT_EQ(t.phonetic, u"ka'fei");
  EXPECT_EQ(t.explain, u"n.\u20ac 5;");
}

}  // namespace
}  // namespace lexora::test

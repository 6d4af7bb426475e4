#include "component/suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "component/lexicon.h"
#include "component/phonetic_key.h"
#include "component/suggest_companion.h"
#include "platform/text.h"
#include "reader/dict_reader.h"
#include "tests/util/test_util.h"
#include "tools/suggest_write.h"
#include "writer/dict_writer.h"

namespace lexora::tools {
namespace {

TEST(SuggestFold, CaseAndAccentsFoldToBaseLetters) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Running", "running"},   {"caf\xC3\xA9", "cafe"},
      {"NA\xC3\x8FVE", "naive"}, {"Stra\xC3\x9F" "e", "strasse"},
      {"\xC3\x86on", "aeon"},    {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "lodz"},
      {"\xC5\x92uvre", "oeuvre"}, {"3\xC3\x97" "4", "3\xC3\x97" "4"},
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},  // no Latin letter: kept
      {"a\xC3", "a\xC3"},  // a cut character stands for itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FoldForSuggestion(c.in), c.out);
  }
}

TEST(SuggestEditDistance, SwapCountsOnceAndCountingStopsPastTheLimit) {
  const struct {
    const char* a;
    const char* b;
    int limit;
    int distance;
  } cases[] = {
      {"the", "the", 2, 0},      {"teh", "the", 2, 1},
      {"recieve", "receive", 2, 1}, {"onth", "month", 2, 1},
      {"cat", "act", 2, 1},      {"kitten", "sitting", 3, 3},
      {"kitten", "sitting", 2, 3}, {"", "abc", 5, 3},
      {"abcdef", "a", 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(EditDistance(c.a, c.b, c.limit), c.distance);
    EXPECT_EQ(EditDistance(c.b, c.a, c.limit), c.distance);
  }
}

TEST(SuggestSenses, SenseGroupsNumberedSensesAndAPronunciation) {
  // Two sense groups (markers 1 and 2), three numbered senses, a phonetic
  // run (marker 25); "10.5" and "0." are not sense numbers.
  const std::string text =
      "\x19ran\x01" "1. one 2. two\x02" "a 10.5 mile run; 0. no";
  EXPECT_EQ(SensesOf(text, ""), 2 + 3 + 1);
  EXPECT_EQ(SensesOf("\x01" "1. a", "3. more 4. and more"), 1 + 1 + 2);
  EXPECT_EQ(SensesOf("", ""), 0);
}

SuggestionIndex MakeIndex() {
  // Commonness as the dictionary would give it: many senses, many uses.
  return SuggestionIndex({
      {"the", 30},   {"tea", 6},     {"tee", 4},      {"ten", 8},
      {"Th", 1},     {"month", 12},  {"oath", 3},     {"receive", 14},
      {"relieve", 9}, {"cafe", 4},   {"case", 20},    {"naive", 5},
      {"native", 9}, {"Bush", 5},    {"bush", 4},     {"swing", 10},
      {"win", 40},   {"list", 8},    {"sit", 9},      {"running", 15},
      {"lost", 10},  {"out", 12},
  });
}

TEST(Suggest, BestFirstByEditsThenLikelihood) {
  const SuggestionIndex index = MakeIndex();
  const struct {
    const char* word;
    std::vector<std::string> best;
  } cases[] = {
      // One edit before two; the commonest of one edit first.
      {"teh", {"the", "ten", "tea", "tee"}},
      {"onth", {"month", "oath"}},
      {"recieve", {"receive", "relieve"}},
      // Folded alike is no edit at all.
      {"caf\xC3\xA9", {"cafe", "case"}},
      {"na\xC3\xAFve", {"naive", "native"}},
      // A letter left out or two neighbours swapped, which happen in one
      // way only, beat a commoner word that a wrong or an extra letter
      // would give.
      {"lsit", {"list", "sit"}},
      {"ost", {"lost", "out"}},
      // Both head words that fold alike come back, the commoner first;
      // a word typed in lower case prefers the lower-case one.
      {"bush", {"bush", "Bush"}},
      {"BUSH", {"Bush", "bush"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::vector<std::string> got = index.Suggest(c.word, c.best.size());
    EXPECT_EQ(got, c.best);
  }
}

TEST(Suggest, NothingBeyondTwoEditsAndNeverMoreThanAsked) {
  const SuggestionIndex index = MakeIndex();
  EXPECT_TRUE(index.Suggest("xylophone", 5).empty());
  EXPECT_TRUE(index.Suggest("", 5).size() <= 5);
  EXPECT_EQ(index.Suggest("teh", 2).size(), 2u);
  EXPECT_TRUE(index.Suggest("teh", 0).empty());
  // Two edits away still counts.
  const std::vector<std::string> two = index.Suggest("runing", 1);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0], "running");
  EXPECT_EQ(index.Suggest("rrunninng", 1),
            std::vector<std::string>{"running"});
  EXPECT_TRUE(SuggestionIndex({}).Suggest("word", 5).empty());
}

TEST(Suggest, LongWordsAreFoundByTheirOwnForm) {
  const std::string longWord(200, 'a');
  const SuggestionIndex index({{longWord, 1}, {"a", 1}});
  EXPECT_EQ(index.Suggest(longWord, 5), std::vector<std::string>{longWord});
  EXPECT_EQ(index.Suggest(std::string(300, 'a'), 5).size(), 0u);
}

// Head words and their commonness counted the plain way: every text read
// whole, every run of ASCII letters A-Z folded and looked up in a map of
// every head word, A-Z folded (a run of one letter is mostly what an
// apostrophe leaves, John's: a head word of one letter counts none).
std::vector<SuggestionIndex::HeadWord> CountedPlainly(const std::string& path) {
  DictContents contents;
  std::string error;
  EXPECT_TRUE(ReadDictionaryFile(path, &contents, &error)) << error;
  std::unordered_map<std::string, int> uses;
  auto lower = [](std::string w) {
    for (char& c : w)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return w;
  };
  for (const WriterEntry& e : contents.entries) uses.emplace(lower(e.headWord), 0);
  auto count = [&uses](const std::string& text) {
    std::string word;
    for (char c : text + " ") {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word += static_cast<char>(c | 0x20);
        continue;
      }
      auto it = uses.find(word);
      if (!word.empty() && it != uses.end()) ++it->second;
      word.clear();
    }
  };
  for (const WriterEntry& e : contents.entries) {
    count(e.text);
    count(e.extended);
  }
  std::vector<SuggestionIndex::HeadWord> out;
  for (const WriterEntry& e : contents.entries)
    out.push_back({AnsiToUtf8(e.headWord.data(), e.headWord.size()),
                   // A head word of one letter counts no uses.
                   std::log2(1.0 + (e.headWord.size() == 1
                                        ? 0
                                        : uses[lower(e.headWord)])) +
                       2 * std::log2(1.0 + SensesOf(e.text, e.extended))});
  return out;
}

// Texts where counting by eight bytes at a time could go wrong: words at
// a text's start and end, words of 7, 8 and 9 letters and longer (up to
// 30), runs cut
// by bytes above 127 and by control bytes, sense markers in every place
// of an eight-byte word and in the tail.
TEST(SuggestRead, CommonnessIsTheCountOfEveryWordOfEveryText) {
  test::TempDir dir;
  std::vector<WriterEntry> entries = {
      {"absolutely",
       "\x01" "1. absolutely ABSOLUTELY absolutelyx "
       "absolutelyabsolutelyabsolutely absolutely, Absolutely.absolutely",
       false, ""},
      {"Bush", "bush\x19" "bUsh", true, "bush, Bush; bushes 2. a bush"},
      {"bush", "\x02" "x bush\x03" "bush\x04", false, ""},
      {"caf\xE9", "cafe caf\xE9 caf\xE9s cafeteria", false, ""},
      {"e.g.", "e.g. eg e g", false, ""},
      {"eight", "eight.eight,eight;eight" "\x05" "eight" "\x14" "eight", true,
       "eighteight eight"},
      {"letters", "lettersletters letters7 7letters Letters", false, ""},
      {"nineteen", "nineteen" "\x15" "nineteen nineteens nineteen", false, ""},
      {"seventy", "a seventy b seventy" "\x19" "seventy", true, "seventy"},
      {"the", "the\xA0the the\xFFthe THE tHe ........the 123456789the", false,
       ""},
      {"x", "........the x", true, "12345678x"},
      {"zebra crossing", "zebra crossing zebra", true, "0. 10. 3.x 4. zebra"},
  };
  std::string bytes;
  WriterError writeError;
  WriterOptions options;
  options.kind = 1;
  ASSERT_TRUE(WriteDictionary(entries, options, &bytes, &writeError));
  const std::string path = dir.File("words.dic");
  test::WriteBytes(path, bytes);

  std::vector<SuggestionIndex::HeadWord> got;
  std::string error;
  ASSERT_TRUE(ReadHeadWordsForSuggestions(path, &got, &error)) << error;
  const std::vector<SuggestionIndex::HeadWord> want = CountedPlainly(path);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(want[i].utf8);
    EXPECT_EQ(got[i].utf8, want[i].utf8);
    EXPECT_EQ(got[i].commonness, want[i].commonness);
  }

  // A file cut short is refused, as the reader refuses it.
  test::WriteBytes(path, bytes.substr(0, bytes.size() - 40));
  DictContents contents;
  std::string readerError;
  EXPECT_FALSE(ReadDictionaryFile(path, &contents, &readerError));
  EXPECT_FALSE(ReadHeadWordsForSuggestions(path, &got, &error));
  EXPECT_EQ(error, readerError);
}

TEST(Suggest, SlipsThatHappenOftenWeighLess) {
  // A doubled letter typed single, a key next to the right one and a word
  // spelt as it sounds come before commoner words that other slips give.
  const SuggestionIndex index({
      {"occur", 4},   {"ocean", 12},  {"night", 10},  {"note", 11},
      {"nice", 12},   {"unite", 9},   {"enough", 12}, {"envy", 9},
      {"phone", 8},   {"bone", 8},    {"photograph", 8}, {"paragraph", 9},
      {"happened", 6, true},          {"happen", 5},  {"heel", 5},
      {"heal", 9},
  });
  const struct {
    const char* word;
    const char* first;
  } cases[] = {
      {"ocur", "occur"},          // a doubled letter typed single
      {"happenned", "happened"},  // a single one doubled: an inflected form
      {"hwel", "heel"},           // w is next to e; a and w are not
      {"enuf", "enough"},         // spelt as it sounds, three edits away
      {"fotograf", "photograph"},  // and four
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::vector<std::string> got = index.Suggest(c.word, 3);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], c.first);
  }
}

TEST(SuggestSound, WordsThatSoundAlikeShareAKeyAndASpelling) {
  const struct {
    const char* a;
    const char* b;
  } alike[] = {
      {"nite", "night"},   {"fone", "phone"},     {"kard", "card"},
      {"nee", "knee"},     {"rite", "write"},     {"dawter", "daughter"},
      {"skool", "school"}, {"tonite", "tonight"}, {"nok", "knock"},
      {"kwik", "quick"},   {"sity", "city"},      {"foto", "photo"},
  };
  for (const auto& c : alike) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const std::vector<std::string> keys = PhoneticKeysOf(c.b);
    EXPECT_NE(std::find(keys.begin(), keys.end(), PhoneticKey(c.a)), keys.end());
    EXPECT_EQ(SoundSpelling(c.a), SoundSpelling(c.b));
  }
  // gh after a vowel is silent, or an f: enough has both keys.
  EXPECT_EQ(PhoneticKeysOf("enough"), (std::vector<std::string>{"AN", "ANF"}));
  EXPECT_EQ(SoundSpelling("enough", true), "enouf");
  EXPECT_EQ(SoundSpelling("enuf"), "enuf");
  // Different sounds, different keys.
  EXPECT_NE(PhoneticKey("bat"), PhoneticKey("pat"));
  EXPECT_NE(PhoneticKey("sip"), PhoneticKey("ship"));
  EXPECT_EQ(PhoneticKey(""), "");
  EXPECT_EQ(PhoneticKey("123"), "");
}

// A small dictionary written by our writer, whose texts use inflected
// forms of its head words.
std::string WriteSmallDictionary(const std::string& path, bool other = false) {
  std::vector<WriterEntry> entries = {
      {"happen", "\x01" "1. come to pass; it happened, it happened again, "
                 "what happened", false, ""},
      {"night", "\x01" "1. the dark time; nights are long", false, ""},
      {"phone", "\x01" "1. a telephone; she phoned", false, ""},
      {"receive", "\x01" "1. get; he received, it was received, received", false, ""},
      {"relieve", "\x01" "1. ease", false, ""},
      {"Bush", "\x01" "1. a name; a bush", false, ""},
      {"bush", "\x01" "1. a shrub 2. a bush of the bush", false, ""},
      {"caf\xE9", "\x01" "1. a small restaurant", false, ""},
      {"enough", "\x01" "1. as much as needed; enough and enough", false, ""},
  };
  if (other) entries.push_back({"zebra", "\x01" "1. a striped horse", false, ""});
  std::string bytes;
  WriterError writeError;
  EXPECT_TRUE(WriteDictionary(entries, WriterOptions{}, &bytes, &writeError));
  test::WriteBytes(path, bytes);
  return bytes;
}

const char* const kQueries[] = {"hapenned", "happenned", "nite", "fone", "recieve",
                                "reseived", "bush", "BUSH", "cafe", "enuf", "xyz",
                                "", "happened", "relive"};

std::vector<std::vector<std::string>> AnswersOf(const SuggestionIndex& index) {
  std::vector<std::vector<std::string>> out;
  for (const char* q : kQueries) out.push_back(index.Suggest(q, 5));
  out.push_back(index.Matching("bush", false, 10));
  out.push_back(index.Matching("re", true, 10));
  return out;
}

TEST(SuggestCompanion, TheSameSuggestionsWithAndWithoutTheFile) {
  test::TempDir dir;
  const std::string path = dir.File("small.dic");
  WriteSmallDictionary(path);
  std::string error;
  ASSERT_TRUE(WriteSuggestionCompanion(path, nullptr, &error)) << error;

  std::string note;
  std::unique_ptr<SuggestionIndex> fromFile =
      SuggestionIndex::ForDictionary(path, &note);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(note, "");
  // Without the file: made from the dictionary, with no word said.
  std::filesystem::remove(SuggestionCompanionPath(path));
  std::unique_ptr<SuggestionIndex> fromMemory =
      SuggestionIndex::ForDictionary(path, &note);
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_EQ(note, "");
  EXPECT_EQ(AnswersOf(*fromFile), AnswersOf(*fromMemory));
  EXPECT_EQ(fromFile->size(), fromMemory->size());
  EXPECT_EQ(fromFile->headWords(), 9u);

  // The forms the texts use are offered; head words alone are matched.
  EXPECT_EQ(fromFile->Suggest("happenned", 1),
            std::vector<std::string>{"happened"});
  EXPECT_EQ(fromFile->Suggest("recieved", 1),
            std::vector<std::string>{"received"});
  EXPECT_EQ(fromFile->Matching("bush", false, 10),
            (std::vector<std::string>{"Bush", "bush"}));
}

// A word-frequency list: read in its forms, and heard by the data.
TEST(SuggestCompanion, AWordFrequencyListTellsHowCommonWordsAre) {
  test::TempDir dir;
  test::WriteBytes(dir.File("list.txt"),
                   "# word count\nword count\nrelieve 900\nReceive\t12\n"
                   "caf\xC3\xA9,40\n\nbadly x\nnight\nphone\r\n");
  WordFrequencies list;
  std::string error;
  ASSERT_TRUE(ReadWordFrequencies(dir.File("list.txt"), &list, &error)) << error;
  EXPECT_EQ(list, (WordFrequencies{{"relieve", 900}, {"receive", 12},
                                   {"cafe", 40}, {"night", 2}, {"phone", 1}}));
  EXPECT_FALSE(ReadWordFrequencies(dir.File("none.txt"), &list, &error));

  // releive is a swap from relieve and two slips from receive; the list
  // makes receive so much the commoner that it comes first.
  const std::string path = dir.File("small.dic");
  WriteSmallDictionary(path);
  std::string plain, listed;
  ASSERT_TRUE(MakeSuggestionData(path, nullptr, &plain, &error)) << error;
  const WordFrequencies boost = {{"receive", 1e9}};
  ASSERT_TRUE(MakeSuggestionData(path, &boost, &listed, &error)) << error;
  auto first = [](std::string data, const char* word) {
    std::string why;
    const std::unique_ptr<SuggestionIndex> index = SuggestionIndex::Over(
        SuggestionData::FromBytes(std::move(data), nullptr, &why));
    const std::vector<std::string> got = index->Suggest(word, 1);
    return got.empty() ? std::string() : got[0];
  };
  EXPECT_EQ(first(plain, "releive"), "relieve");
  EXPECT_EQ(first(listed, "releive"), "receive");
}

// A lexicon's suggestions come from the dictionary's companion file when
// one belongs to it (here one made with a word-frequency list, which puts
// receive before relieve for releive), else from the dictionary itself,
// with one note for a file it cannot use; lexicons on one file may share
// one index.
TEST(SuggestCompanion, ALexiconReadsTheCompanionFile) {
  test::TempDir dir;
  const std::string path = dir.File("small.dic");
  WriteSmallDictionary(path);
  const WordFrequencies boost = {{"receive", 1e9}};
  std::string error;
  ASSERT_TRUE(WriteSuggestionCompanion(path, &boost, &error)) << error;
  std::vector<std::string> notes;
  auto firstOf = [&notes](Lexicon& lexicon, const std::string& word) {
    std::vector<std::string> got;
    std::string why;
    EXPECT_TRUE(lexicon.Suggest(word, 1, &got, &why)) << why;
    return got.empty() ? std::string() : got[0];
  };
  Lexicon withFile;
  withFile.SetSuggestionsNote(
      [&notes](const std::string& note) { notes.push_back(note); });
  ASSERT_EQ(withFile.Open(path, &error), Lexicon::OpenStatus::kOpened);
  EXPECT_EQ(firstOf(withFile, "releive"), "receive");
  EXPECT_EQ(withFile.LookUp("releive", 0, 1).suggestions,
            std::vector<std::string>{"receive"});
  EXPECT_TRUE(notes.empty());

  // The index one lexicon read, shared: the same answers, no reading.
  Lexicon sharing;
  ASSERT_EQ(sharing.Open(path, &error), Lexicon::OpenStatus::kOpened);
  ASSERT_NE(withFile.SharedSuggestions(), nullptr);
  sharing.UseSuggestions(withFile.SharedSuggestions());
  EXPECT_EQ(firstOf(sharing, "releive"), "receive");
  EXPECT_EQ(sharing.SharedSuggestions(), withFile.SharedSuggestions());

  test::WriteBytes(SuggestionCompanionPath(path), "not suggestion data");
  Lexicon damaged;
  damaged.SetSuggestionsNote(
      [&notes](const std::string& note) { notes.push_back(note); });
  ASSERT_EQ(damaged.Open(path, &error), Lexicon::OpenStatus::kOpened);
  EXPECT_EQ(firstOf(damaged, "releive"), "relieve");
  EXPECT_EQ(firstOf(damaged, "releive"), "relieve");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find(SuggestionCompanionPath(path)), std::string::npos);
}

// Every kind of companion file that must not be used: each is ignored
// with a note, and the suggestions are those made from the dictionary.
TEST(SuggestCompanion, ADamagedStaleOrForeignFileIsIgnored) {
  test::TempDir dir;
  const std::string path = dir.File("small.dic");
  const std::string otherPath = dir.File("other.dic");
  WriteSmallDictionary(path);
  WriteSmallDictionary(otherPath, true);
  std::string good, foreign, error;
  ASSERT_TRUE(MakeSuggestionData(path, nullptr, &good, &error)) << error;
  ASSERT_TRUE(MakeSuggestionData(otherPath, nullptr, &foreign, &error)) << error;
  std::string note;
  const auto reference = AnswersOf(*SuggestionIndex::ForDictionary(path, &note));

  auto patched = [&good](size_t at, uint64_t value, bool seal) {
    std::string d = good;
    for (int k = 0; k < 8; ++k) d[at + k] = static_cast<char>(value >> (8 * k));
    if (seal) SealSuggestionDataHeader(&d);
    return d;
  };
  std::string flipped = good;
  flipped[20] ^= 0x40;
  std::string otherVersion = patched(8, 99, true);
  std::string magic = good;
  magic[0] = 'X';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 9)},
      {"cut within the header", good.substr(0, 40)},
      {"longer", good + "x"},
      {"a byte of the header flipped", flipped},
      {"not suggestion data", magic},
      {"another version", otherVersion},
      {"another dictionary's", foreign},
      {"a dictionary", std::string(good.size(), 'd')},
      // Hostile headers with a right checksum: counts and places beyond
      // the file.
      {"words beyond the file", patched(5 * 8, uint64_t{1} << 31, true)},
      {"forms beyond the file", patched(7 * 8, 1u << 30, true)},
      {"a section past the end", patched(10 * 8, ~uint64_t{0} - 3, true)},
      {"too many form bits", patched(8 * 8, 64, true)},
      {"a directory past the end", patched(14 * 8, good.size() - 2, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteBytes(SuggestionCompanionPath(path), c.bytes);
    std::unique_ptr<SuggestionIndex> index =
        SuggestionIndex::ForDictionary(path, &note);
    ASSERT_NE(index, nullptr);
    EXPECT_NE(note, "");
    EXPECT_EQ(note.find('\n'), std::string::npos);
    EXPECT_EQ(AnswersOf(*index), reference);
  }

  // Stale: the dictionary changed since its companion was written.
  test::WriteBytes(SuggestionCompanionPath(path), good);
  ASSERT_NE(SuggestionIndex::ForDictionary(path, &note), nullptr);
  EXPECT_EQ(note, "");
  WriteSmallDictionary(path, true);
  ASSERT_NE(SuggestionIndex::ForDictionary(path, &note), nullptr);
  EXPECT_NE(note.find("another dictionary"), std::string::npos) << note;

  // A folder where the file would be.
  std::filesystem::remove(SuggestionCompanionPath(path));
  std::filesystem::create_directory(SuggestionCompanionPath(path));
  ASSERT_NE(SuggestionIndex::ForDictionary(path, &note), nullptr);
  EXPECT_NE(note, "");
}

// Damage behind a sound header (the words' and forms' records, the
// indexes) is read within the file: other suggestions, never a crash.
TEST(SuggestCompanion, DamageBehindTheHeaderStaysWithinTheData) {
  test::TempDir dir;
  const std::string path = dir.File("small.dic");
  WriteSmallDictionary(path);
  std::string good, error;
  ASSERT_TRUE(MakeSuggestionData(path, nullptr, &good, &error)) << error;
  for (size_t at = 184; at < good.size(); at += 3) {
    std::string d = good;
    d[at] = static_cast<char>(d[at] ^ 0xFF);
    std::string why;
    std::unique_ptr<SuggestionData> data =
        SuggestionData::FromBytes(std::move(d), nullptr, &why);
    ASSERT_NE(data, nullptr) << why;
    const std::unique_ptr<SuggestionIndex> index =
        SuggestionIndex::Over(std::move(data));
    for (const char* q : kQueries) (void)index->Suggest(q, 5);
    (void)index->Matching("b", true, 10);
  }
}

}  // namespace
}  // namespace lexora::tools

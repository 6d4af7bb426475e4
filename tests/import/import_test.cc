// The readers of dictd databases and StarDict dictionaries, gzip data, the
// fitting of texts into a code page and the entries an import makes, on
// files the tests write themselves; damaged inputs are refused with a
// reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/format.h"
#include "import/about_file.h"
#include "import/definition_text.h"
#include "import/dictd_reader.h"
#include "import/gzip_data.h"
#include "import/lexora_entries.h"
#include "import/stardict_reader.h"
#include "import/text_fit.h"
#include "tests/import/stardict_files.h"
#include "tests/util/test_util.h"

namespace lexora::import {
namespace {

using test::Dictd;
using test::StarDictEntry;
using test::StarDictField;

// Two "cat" paragraphs, a "Bear" paragraph and a "bear" paragraph that starts with another head
// line give four entries; the three 00-database lines only fill the title, source and licence.
Dictd SampleDictd() {
  Dictd d;
  d.Add("00-database-short", "00-database-short\n     Sample Words\n");
  d.Add("00-database-url", "00-database-url\n     https://example.org/words\n");
  d.Add("00-database-info",
        "00-database-info\n   A sample.\n\n   It is under the MIT License. "
        "Enjoy.\n");
  d.Add("cat", "cat /k\xC3\xA6t/\n   n. a small animal that purrs\n");
  d.Add("cat", "cat\n   v. to vomit\n");
  d.Add("Bear", "Bear \\Bear\\ (b[^a]r), v. t. [imp. {Bore}.]\n"
                "   1. To support or sustain; to hold up.\n"
                "      [1913 Webster]\n\n"
                "   2. To carry.\n");
  d.Add("bear", "All fours \\All fours\\ the legs; as, a bear on all fours.\n");
  return d;
}

TEST(DictdReaderTest, ReadsEntriesAndWhatTheDatabaseSaysAboutItself) {
  const Dictd d = SampleDictd();
  ImportedDictionary dict;
  std::string error;
  // The index and body are passed as strings, so no files are needed; error is only read when the
  // call fails.
  ASSERT_TRUE(ReadDictd(d.index, d.body, &dict, &error)) << error;
  EXPECT_EQ(dict.title, "Sample Words");
  EXPECT_EQ(dict.source, "https://example.org/words");
  // Of the info text, only the sentence naming the licence is kept; "A sample." and "Enjoy." are
  // left out.
  EXPECT_EQ(dict.licence, "It is under the MIT License.");
  ASSERT_EQ(dict.entries.size(), 4u);
  EXPECT_EQ(dict.entries[0].word, "cat");
  // The slashes around the pronunciation are removed, and the definition starts on the line after
  // the head line.
  EXPECT_EQ(dict.entries[0].phonetic, "k\xC3\xA6t");
  EXPECT_EQ(dict.entries[0].definition, "   n. a small animal that purrs\n");
  EXPECT_TRUE(dict.entries[0].ownEntry);
  EXPECT_EQ(dict.entries[2].phonetic, "b[^a]r");
  // 23 characters is ", v. t. " (8) plus "[imp. {Bore}.]" (14) plus the newline: the rest starts
  // right after the closing parenthesis of the pronunciation.
  EXPECT_EQ(dict.entries[2].definition.substr(0, 23),
            ", v. t. [imp. {Bore}.]\n");
  EXPECT_FALSE(dict.entries[3].ownEntry);  // it only mentions "bear"
}

TEST(DictdReaderTest, DamagedDatabasesAreRefusedWithTheirLine) {
  const std::string body = "cat\n   a small animal\n";
  struct Case {
    const char* name;
    std::string index;
    std::string body;
    const char* reason;
  };
  // Offsets and lengths are dictd base-64 numbers, where A is 0, B is 1, W is 22 and ZZ is 25 * 64
  // + 25 = 1625, far past the 22-byte body. Nine '/' digits make a number too large to read, and a
  // 2000-byte head word is over the 1024 that are read.
  const Case cases[] = {
      {"one field", "cat\n", body, "index line 1: a line holds"},
      {"no number", "a\tA\tB\ncat\t!\tB\n", body, "index line 2: the offset"},
      {"offset past the end", "cat\tZZ\tB\n", body, "past the end of the body"},
      {"length past the end", "cat\tA\tZZ\n", body, "past the end of the body"},
      {"cut body", "cat\tA\tW\n", body.substr(0, 10), "past the end of the body"},
      {"huge number", "cat\tA\t/////////\n", body, "no base-64 number"},
      {"no entries", "", body, "names no entries"},
      {"only about itself", "00-database-short\tA\tB\n", body,
       "names no entries"},
      {"a head word too long", std::string(2000, 'w') + "\tA\tB\n", body,
       "1024 are read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportedDictionary dict;
    std::string error;
    EXPECT_FALSE(ReadDictd(c.index, c.body, &dict, &error));
    // Each reason is matched as a part of the message, so the message can say more around it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(GzipDataTest, InflatesAndRefusesWhatIsNotWhole) {
  const std::string text(100000, 'x');
  const std::string gz = test::Gzip(text);
  std::string out, error;
  // The limit is 1 MiB, so 100000 inflated bytes fit.
  ASSERT_TRUE(InflateGzip(gz, 1 << 20, &out, &error)) << error;
  EXPECT_EQ(out, text);
  // Two gzip members one after the other are both inflated, and their texts are joined.
  ASSERT_TRUE(InflateGzip(gz + gz, 1 << 20, &out, &error)) << error;
  EXPECT_EQ(out, text + text);
  struct Case {
    const char* name;
    std::string bytes;
    size_t max;
    const char* reason;
  };
  std::string damaged = gz;
  damaged[20] ^= 0x55;
  // An empty reason, as for "damaged", is found at position 0 of any message, so that case only
  // asks for a refusal. "too large" gives a limit of 1000 for a text of 100000 bytes, and bytes
  // after the last member are refused rather than ignored.
  const Case cases[] = {
      {"not gzip", "plain text, not compressed", 1 << 20, "not gzip data"},
      {"cut", gz.substr(0, gz.size() / 2), 1 << 20, "cut short"},
      {"empty", "", 1 << 20, "not gzip data"},
      {"damaged", damaged, 1 << 20, ""},
      {"too large", gz, 1000, "more than 1000 bytes"},
      {"trailing bytes", gz + "junk", 1 << 20, "not gzip data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(InflateGzip(c.bytes, c.max, &out, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Field types as the tests read them: 't' becomes the phonetic, 'm' is plain text, 'g' has its
// tags removed and its entities decoded, and two 'm' fields in one entry are joined with a
// newline.
std::vector<StarDictEntry> SampleStarDict() {
  return {
      {"apple", {{'t', "'\xC3\xA6pl"}, {'m', "a round fruit"}}},
      {"bold", {{'g', "<b>strong</b> &amp; &lt;daring&gt;"}}},
      {"cafe", {{'m', "a small restaurant"}, {'m', "second field"}}},
  };
}

// Lines may share a definition's bytes, and each copy counts: an index of
// a small body cannot ask for more copies than the bound.
TEST(DictdReaderTest, SharedDefinitionsCountTowardsTheBound) {
  // "cat\n" is 4 bytes and "   a small animal\n" is 18, so W, 22, is the whole body.
  const std::string body = "cat\n   a small animal\n";  // 22 bytes: W
  const std::string index = "cat\tA\tW\nkitty\tA\tW\npuss\tA\tW\n";
  ImportedDictionary dict;
  std::string error;
  // Three lines each ask for the same 22 bytes: 3 * 22 = 66 fits a bound of 66. With a bound of
  // 65, the third line brings the total from 44 to 66 and is refused.
  EXPECT_TRUE(ReadDictd(index, body, &dict, &error, 66)) << error;
  EXPECT_FALSE(ReadDictd(index, body, &dict, &error, 65));
  EXPECT_EQ(error, "index line 3: the definitions add up to more than 65 "
                   "bytes; no more are read");
  // For StarDict the bound is set at the size of the whole .dict body, which is accepted; one byte
  // less is refused.
  const test::StarDictFiles f = test::WriteStarDict(SampleStarDict(), "", {});
  EXPECT_TRUE(ReadStarDict(f.ifo, f.idx, std::nullopt, f.dict, &dict, &error,
                           f.dict.size()))
      << error;
  EXPECT_FALSE(ReadStarDict(f.ifo, f.idx, std::nullopt, f.dict, &dict, &error,
                            f.dict.size() - 1));
  EXPECT_NE(error.find("brings the definitions to more than " +
                       std::to_string(f.dict.size() - 1) + " bytes"),
            std::string::npos)
      << error;
}

TEST(StarDictReaderTest, ReadsFieldsWithAndWithoutATypeSequence) {
  const test::StarDictFiles f = test::WriteStarDict(
      SampleStarDict(), "",
      {{"bookname", "Sample StarDict"}, {"website", "https://example.org"},
       {"description", "Public domain.<br>Made for the tests."}});
  ImportedDictionary dict;
  std::string error;
  ASSERT_TRUE(ReadStarDict(f.ifo, f.idx, std::nullopt, f.dict, &dict, &error))
      << error;
  EXPECT_EQ(dict.title, "Sample StarDict");
  EXPECT_EQ(dict.source, "https://example.org");
  // The licence is taken from the description up to its "<br>".
  EXPECT_EQ(dict.licence, "Public domain.");
  ASSERT_EQ(dict.entries.size(), 3u);
  EXPECT_EQ(dict.entries[0].phonetic, "'\xC3\xA6pl");
  EXPECT_EQ(dict.entries[0].definition, "a round fruit");
  EXPECT_EQ(dict.entries[1].definition, "strong & <daring>");
  EXPECT_EQ(dict.entries[2].definition, "a small restaurant\nsecond field");

  // With sametypesequence "m", the fields are written without a type byte, and the reader has to
  // take each of them as plain text.
  const test::StarDictFiles same = test::WriteStarDict(
      {{"apple", {{'m', "a round fruit"}}}, {"pear", {{'m', "another"}}}},
      "m", {{"bookname", "Same"}});
  ASSERT_TRUE(ReadStarDict(same.ifo, same.idx, std::nullopt, same.dict, &dict,
                           &error))
      << error;
  ASSERT_EQ(dict.entries.size(), 2u);
  EXPECT_EQ(dict.entries[1].definition, "another");
}

TEST(StarDictReaderTest, DamagedDictionariesAreRefusedWithTheReason) {
  const test::StarDictFiles f =
      test::WriteStarDict(SampleStarDict(), "", {{"bookname", "S"}});
  auto withIfo = [&](const std::string& from, const std::string& to) {
    // Only the first match of from is replaced, and from has to be in the .ifo, or find gives
    // npos.
    std::string ifo = f.ifo;
    ifo.replace(ifo.find(from), from.size(), to);
    return ifo;
  };
  std::string farOffset = f.idx;
  // The .idx starts with "apple" and its NUL, 6 bytes, and then the 32-bit big-endian offset, so
  // byte 6 is its high byte and the offset ends up at or above 0x7F000000.
  farOffset[6] = '\x7F';  // the first entry's offset, high byte
  struct Case {
    const char* name;
    std::string ifo, idx, dict;
    const char* reason;
  };
  // "cut .idx" renames the idxfilesize key so that the size check does not refuse the file first,
  // and the cut is what gets reported. The last case's empty reason only asks for a refusal.
  const Case cases[] = {
      {"no .ifo line", "version=2\n", f.idx, f.dict, "does not begin"},
      {"word count too low", withIfo("wordcount=3", "wordcount=2"), f.idx,
       f.dict, "one more than the .ifo's wordcount=2"},
      {"word count too high", withIfo("wordcount=3", "wordcount=9"), f.idx,
       f.dict, "wordcount=9, but the .idx holds 3"},
      {"no word count", withIfo("wordcount=3", "words=3"), f.idx, f.dict,
       "no wordcount"},
      {"idx size", f.ifo, f.idx + "x", f.dict, "idxfilesize="},
      {"cut .idx", withIfo("idxfilesize=", "x="), f.idx.substr(0, 10), f.dict,
       "cut short"},
      {"offset past the end", f.ifo, farOffset, f.dict, "past the end"},
      {"cut body", f.ifo, f.idx, f.dict.substr(0, 5), "past the end"},
      {"HTML", f.ifo + "sametypesequence=h\n", f.idx, f.dict,
       "type 'h' (HTML)"},
      {"64-bit offsets of a 32-bit .idx", f.ifo + "idxoffsetbits=64\n", f.idx,
       f.dict, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportedDictionary dict;
    std::string error;
    EXPECT_FALSE(
        ReadStarDict(c.ifo, c.idx, std::nullopt, c.dict, &dict, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A field of a type not read, in an entry of its own.
  const test::StarDictFiles html = test::WriteStarDict(
      {{"page", {{'h', "<p>hi</p>"}}}}, "", {{"bookname", "H"}});
  ImportedDictionary dict;
  std::string error;
  EXPECT_FALSE(ReadStarDict(html.ifo, html.idx, std::nullopt, html.dict, &dict,
                            &error));
  EXPECT_NE(error.find("'h' (HTML); only plain text (m)"), std::string::npos)
      << error;
}

// A .syn's synonyms name .idx entries by number; each becomes a head word
// with its entry's text, and one that is its entry's own head word adds
// nothing. A .syn that does not agree with the .ifo or the .idx is refused,
// naming the synonym.
TEST(StarDictReaderTest, SynonymsAndDamagedSynFiles) {
  const std::vector<std::pair<std::string, std::string>> ifoFields = {
      {"bookname", "S"}, {"synwordcount", "3"}};
  const test::StarDictFiles f =
      test::WriteStarDict(SampleStarDict(), "", ifoFields);
  // Entry numbers count .idx entries from 0, so 2 is "cafe" and 0 is "apple"; the synonym "apple"
  // is the same as its entry's head word.
  const std::string syn = test::WriteStarDictSyn(
      {{"coffee house", 2}, {"apple", 0}, {"\xC3\xA6pple", 0}});
  ImportedDictionary dict;
  std::string error;
  ASSERT_TRUE(ReadStarDict(f.ifo, f.idx, syn, f.dict, &dict, &error)) << error;
  // The reader keeps all three synonyms; only MakeLexoraEntries passes over the one that repeats
  // its head word.
  ASSERT_EQ(dict.synonyms.size(), 3u);
  EXPECT_EQ(dict.synonyms[0].word, "coffee house");
  EXPECT_EQ(dict.synonyms[0].entry, 2u);

  std::vector<WriterEntry> entries;
  ImportReport report;
  ASSERT_TRUE(MakeLexoraEntries(dict, 1252, &entries, &report, &error))
      << error;
  EXPECT_EQ(report.synonyms, 3u);
  EXPECT_EQ(report.sameSynonyms, 1u);
  EXPECT_EQ(report.joined, 0u);
  // 3 source entries and 2 synonym entries; each synonym entry is written after the source entries
  // and carries the same text as the entry it names.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[3].headWord, "coffee house");
  EXPECT_EQ(entries[3].text, entries[2].text);
  EXPECT_EQ(entries[4].headWord, "\xE6pple");  // in code page 1252
  EXPECT_EQ(entries[4].text, entries[0].text);
  EXPECT_NE(DescribeReport(report).find(
                "written from 3 in the source and 3 synonyms (1 the same as "
                "their entry's head word, passed over)"),
            std::string::npos)
      << DescribeReport(report);

  auto withCount = [&](const std::string& count) {
    std::string ifo = f.ifo;
    // 14 is the length of "synwordcount=3", so the whole field is replaced by count.
    ifo.replace(ifo.find("synwordcount=3"), 14, count);
    return ifo;
  };
  // Each record is the word, its NUL and a 4-byte entry number: "a" takes bytes 0 to 5 and "b"
  // takes bytes 6 to 11, so the messages place entry 2 at byte 6 and a third at byte 12.
  const std::string two = test::WriteStarDictSyn({{"a", 0}, {"b", 1}});
  struct Case {
    const char* name;
    std::string ifo;
    std::optional<std::string> syn;
    const char* reason;
  };
  // Cutting 2 bytes leaves entry 2 with half a number. An added "c" starts a third entry with no
  // NUL. 2000 bytes of 'a' never end their first word. "count too low" is reported at the first
  // synonym past the count.
  const Case cases[] = {
      {"an entry number past the .idx", withCount("synwordcount=2"),
       test::WriteStarDictSyn({{"a", 0}, {"b", 3}}),
       "the .syn entry 2 (at byte 6) names the .idx entry 3 (counting from "
       "0), but the .idx holds 3 entries"},
      {"a huge entry number", withCount("synwordcount=1"),
       test::WriteStarDictSyn({{"a", 0xFFFFFFFFu}}),
       "names the .idx entry 4294967295"},
      {"cut in its number", withCount("synwordcount=2"),
       two.substr(0, two.size() - 2),
       "the .syn entry 2 (at byte 6) is cut short"},
      {"cut in its word", withCount("synwordcount=3"), two + "c",
       "the .syn entry 3 (at byte 12) has no NUL"},
      {"no NUL", withCount("synwordcount=1"), std::string(2000, 'a'),
       "the .syn entry 1 (at byte 0) has no NUL"},
      {"count too high", withCount("synwordcount=3"), two,
       "synwordcount=3, but the .syn holds 2 synonyms"},
      {"count too low", withCount("synwordcount=1"), two,
       "the .syn entry 2 (at byte 6) is one more than the .ifo's "
       "synwordcount=1"},
      {"no count", withCount("words=2"), two, "gives no synwordcount"},
      {"a count that is no number", withCount("synwordcount=x"), two,
       "synwordcount=x, which is no count"},
      {"a count past the limit", withCount("synwordcount=99999999"), two,
       "synonyms are read"},
      {"no .syn", f.ifo, std::nullopt, "synwordcount=3, but there is no .syn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ReadStarDict takes a string_view, so each optional string is turned into a view of the
    // case's own bytes, or into nullopt for "no .syn".
    const std::optional<std::string_view> synView =
        c.syn ? std::optional<std::string_view>(*c.syn) : std::nullopt;
    EXPECT_FALSE(ReadStarDict(c.ifo, f.idx, synView, f.dict, &dict, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(TextFitterTest, PlainEquivalentsAndReplacementsAreCounted) {
  struct Case {
    const char* utf8;
    bool phonetic;
    const char* bytes;  // code page 1252
  };
  // The cases marked held map to single code-page bytes. The three-byte character in the third
  // case becomes the two letters "fi". A character with no plain form, and an invalid byte, become
  // "?". The phonetic flag maps the pronunciation symbols to ASCII letters and marks.
  const Case cases[] = {
      {"\xE2\x80\x9Cquoted\xE2\x80\x9D", false, "\x93quoted\x94"},  // held
      {"a\xE2\x80\x94" "b", false, "a\x97" "b"},                      // held
      {"\xEF\xAC\x81ne", false, "fine"},
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA", false, "L\xF3" "dz"},
      {"\xE4\xB8\xAD", false, "?"},
      {"\xC9\x99\xCB\x88\xCA\x83", true, "@'S"},
      {"\xE2\x94\x80\xE2\x94\x82", false, "-|"},
      {"bad \xFF byte", false, "bad ? byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    TextFitter fit(1252);
    EXPECT_EQ(fit.Fit(c.utf8, c.phonetic), c.bytes);
  }
  TextFitter ascii(1252);
  // The three-byte character turns up twice and counts as 2 transliterations; the one character
  // with no form counts as 1 replacement. examples() holds what each transliterated character
  // became.
  ascii.Fit("\xEF\xAC\x81\xEF\xAC\x81 \xE4\xB8\xAD");
  EXPECT_EQ(ascii.transliterated(), 2u);
  EXPECT_EQ(ascii.replaced(), 1u);
  EXPECT_EQ(ascii.examples().at("\xEF\xAC\x81").became, "fi");
}

TEST(LexoraEntriesTest, AnEntryShowsItsSenseAndKeepsTheRest) {
  const Dictd d = SampleDictd();
  ImportedDictionary dict;
  std::string error;
  ASSERT_TRUE(ReadDictd(d.index, d.body, &dict, &error)) << error;
  // The first added word cannot be written in code page 1252 at all; the second begins with a
  // letter that look-up refuses.
  dict.entries.push_back({"\xE4\xB8\xAD\xE6\x96\x87", "", "Chinese", true});
  dict.entries.push_back({"\xC3\xBF" "es", "", "yes", true});
  std::vector<WriterEntry> entries;
  ImportReport report;
  ASSERT_TRUE(MakeLexoraEntries(dict, 1252, &entries, &report, &error));
  // The six source entries give three: both "cat" entries join, "bear" joins "Bear", and one is
  // dropped.
  ASSERT_EQ(entries.size(), 3u);
  // "cat" twice: one entry, both readings; its pronunciation.
  EXPECT_EQ(entries[0].headWord, "cat");
  // Both readings of "cat" and its pronunciation make up the text.
  EXPECT_EQ(entries[0].text,
            "\x19k&t\x19\x01" "a small animal that purrs\x02to vomit");
  EXPECT_FALSE(entries[0].hasExtended);  // shown whole
  // "bear" only mentioned: joined to "Bear", after its own entry.
  EXPECT_EQ(entries[1].headWord, "Bear");
  EXPECT_EQ(entries[1].text,
            "\x19" "b[^a]r\x19\x06To support or sustain; to hold up.; All "
            "fours the legs; as, a bear on all fours.");
  // "Bear" shows its first sense and its pronunciation, and the rest of its text goes to extended,
  // with the braces and the indentation removed.
  ASSERT_TRUE(entries[1].hasExtended);
  EXPECT_EQ(entries[1].extended, "v. t.\n[imp. Bore.]\n2. To carry.");
  // "ÿes" begins with a letter a look-up refuses: written with its plain
  // letter. "中文" cannot be written at all.
  EXPECT_EQ(entries[2].headWord, "yes");
  EXPECT_EQ(report.dropped, 1u);
  ASSERT_EQ(report.droppedExamples.size(), 1u);
  EXPECT_NE(report.droppedExamples[0].reason.find("cannot hold"),
            std::string::npos);
  // joined counts the two source entries added to another entry: the second "cat" and "bear".
  EXPECT_EQ(report.joined, 2u);
  EXPECT_NE(DescribeReport(report).find("entries: 3 written from 6"),
            std::string::npos)
      << DescribeReport(report);
}

TEST(DefinitionTextTest, TheHeadLineInEachSourcesStyle) {
  struct Case {
    const char* name;
    const char* word;
    const char* definition;
    bool own;
    const char* phonetic;
    const char* rest;
  };
  // The value of own says whether the head line names the word itself. A pronunciation that goes
  // over two lines is joined with a space. A list of names up to the blank line is removed.
  // Another word's head line gives up its backslashed spelling and is kept.
  const Case cases[] = {
      {"the word alone", "hacker", "hacker\n n.\n\n text\n", true, "",
       " n.\n\n text\n"},
      {"with a pronunciation", "cat", "cat /k\xC3\xA6t/\nchat\n", true,
       "k\xC3\xA6t", "chat\n"},
      {"spelled with stress marks", "Bear",
       "Bear \\Bear\\ (b[^a]r), v. t.\n   text\n", true, "b[^a]r",
       ", v. t.\n   text\n"},
      {"a pronunciation over two lines", "The",
       "The \\The\\ ([th][=e], when\n   alone; 37), definite article.\n"
       "   A word.\n",
       true, "[th][=e], when alone; 37", ", definite article.\n   A word.\n"},
      {"a list of names", "486dx",
       "Intel 486\n486\n486DX\n\n   <processor> A range.\n", true, "",
       "   <processor> A range.\n"},
      {"another word's entry", "bear",
       "All fours \\All fours\\ the legs.\n", false, "",
       "All fours the legs.\n"},
      {"no head line", "word", "just text\n", false, "", "just text\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string phonetic, rest;
    // phonetic and rest start empty for each case, so a case that finds no pronunciation expects
    // "".
    EXPECT_EQ(SplitHeadLine(c.word, c.definition, &phonetic, &rest), c.own);
    EXPECT_EQ(phonetic, c.phonetic);
    EXPECT_EQ(rest, c.rest);
  }
}


// The about file is read only beside the dictionary it names: another
// dictionary at its path, or a "dictionary" line that cannot be read
// (hostile numbers among it), makes it no about file; one without the
// line, written before there was one, is read as before.
TEST(AboutFileTest, ReadOnlyBesideTheDictionaryItNames) {
  test::TempDir dir;
  const std::string dic = test::WriteDictFile(
      dir, "words.dic", {test::Entry("cat", "a small animal")});
  DictionaryTie tie;
  std::string error;
  ASSERT_TRUE(TieOfDictionaryFile(dic, &tie, &error)) << error;
  About written;
  written.title = "Words";
  written.source = "https://example.org/words";
  written.description = "A few words.\n";
  written.tied = true;
  written.dictionary = tie;
  const std::string text = FormatAbout(written);
  // FormatAbout writes the tie as the size in decimal and then a 16-digit hex checksum;
  // ownChecksum takes those 16 digits.
  const std::string line = "dictionary: " + std::to_string(tie.size) +
                           " bytes, checksum ";
  ASSERT_NE(text.find(line), std::string::npos) << text;
  auto withTie = [&text](const std::string& value) {
    std::string t = text;
    // 12 is the length of "dictionary: "; withTie replaces only the value, up to the end of its
    // line.
    const size_t at = t.find("dictionary: ") + 12;
    return t.replace(at, t.find('\n', at) - at, value);
  };
  const std::string ownChecksum =
      text.substr(text.find(line) + line.size(), 16);
  char otherChecksum[17];
  // Flipping the low bit gives a checksum that differs from the dictionary's and is printed in the
  // same 16-digit form.
  std::snprintf(otherChecksum, sizeof otherChecksum, "%016llx",
                static_cast<unsigned long long>(tie.checksum ^ 1));
  const std::string size = std::to_string(tie.size);
  const struct {
    const char* name;
    std::string about;
    AboutStatus status;
  } cases[] = {
      {"its own", text, AboutStatus::kRead},
      {"written before the tie", "title: Words\n\nA few words.\n",
       AboutStatus::kRead},
      {"another size",
       withTie(std::to_string(tie.size + 1) + " bytes, checksum " + ownChecksum),
       AboutStatus::kOtherDictionary},
      {"another checksum", withTie(size + " bytes, checksum " + otherChecksum),
       AboutStatus::kOtherDictionary},
      {"a size beyond 64 bits",
       withTie("184467440737095516160 bytes, checksum 0"),
       AboutStatus::kOtherDictionary},
      {"a checksum beyond 64 bits",
       withTie(size + " bytes, checksum 1ffffffffffffffff"),
       AboutStatus::kOtherDictionary},
      {"a negative size", withTie("-1 bytes, checksum 0"),
       AboutStatus::kOtherDictionary},
      {"garbage", withTie("\xFF\xFE%s%n bytes"), AboutStatus::kOtherDictionary},
      {"empty", withTie(""), AboutStatus::kOtherDictionary},
      {"more after it", withTie(size + " bytes, checksum " + otherChecksum + " x"),
       AboutStatus::kOtherDictionary},
      {"its own and another's",
       text.substr(0, text.find('\n') + 1) + "dictionary: 1 bytes, checksum 0\n" +
           text.substr(text.find('\n') + 1),
       AboutStatus::kOtherDictionary},
      {"no title", "dictionary: 1 bytes, checksum 0\n", AboutStatus::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(AboutPath(dic), c.about);
    About read;
    // read is a new value for each case, so an empty title shows that nothing was filled in on a
    // refusal.
    EXPECT_EQ(ReadAbout(dic, &read), c.status);
    if (c.status == AboutStatus::kRead) {
      EXPECT_EQ(read.title, "Words");
      EXPECT_EQ(read.description, "A few words.\n");
    } else {
      EXPECT_EQ(read.title, "");
    }
  }

  // The same file once the dictionary beside it has changed, and once it
  // is gone.
  test::WriteBytes(AboutPath(dic), text);
  // Rewriting the dictionary changes its size or checksum, so the same about file no longer
  // matches it.
  test::WriteDictFile(dir, "words.dic", {test::Entry("dog", "an animal")});
  About read;
  EXPECT_EQ(ReadAbout(dic, &read), AboutStatus::kOtherDictionary);
  std::filesystem::remove(dic);
  // With the dictionary gone, the file is still reported as another dictionary's, not as having no
  // about file.
  EXPECT_EQ(ReadAbout(dic, &read), AboutStatus::kOtherDictionary);
}

}  // namespace
}  // namespace lexora::import

// lexora import as a user runs it: Debian's dictd databases and a
// StarDict dictionary the test writes become dictionaries that lexora
// check calls sound and that answer their head words with the first
// words of their definitions; damaged sources are refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "import/definition_text.h"
#include "import/dictd_reader.h"
#include "import/gzip_data.h"
#include "reader/file_bytes.h"
#include "tests/import/stardict_files.h"
#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora {
namespace {

namespace fs = std::filesystem;
using test::RunProgram;
using test::RunResult;

// The folder where the dictd databases are looked for; any that are missing make the parameterized
// test skip.
const char kDictdFolder[] = "/usr/share/dictd/";

// Every run gets LEXORA_CODEPAGE=1252 in its environment; standard input is set only when
// non-empty, so calls without input keep RunOptions' default.
RunResult Lexora(const std::vector<std::string>& args,
                 const std::string& input = std::string()) {
  test::RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}};
  if (!input.empty()) options.input = input;
  return RunProgram(LEXORA_TOOL_PATH, args, options);
}

// The value of a string key in one line of lexora lookup --json.
std::string JsonString(const std::string& line, const std::string& key) {
  // Finds the first occurrence of the key in its quoted form; a key that is not there gives the
  // empty string, the same as an empty value.
  const std::string start = "\"" + key + "\": \"";
  size_t i = line.find(start);
  if (i == std::string::npos) return "";
  std::string out;
  for (i += start.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
      if (line[i] == 'n') out.push_back('\n');
      else if (line[i] == 'u') i += 4, out.push_back(' ');
      else out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
  }
  return out;
}

// Letters and digits only, A-Z lower-cased: texts compared whatever the
// component made of their blanks and punctuation.
std::string Letters(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Adding 32 maps A-Z to a-z; every other byte, including each byte of a multi-byte character,
    // is dropped, so "Brave & daring!" becomes "bravedaring".
    if (c >= 'A' && c <= 'Z') out.push_back(static_cast<char>(c + 32));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
  }
  return out;
}

// The first words of a definition's first sense, as a reader finds them:
// the part of speech, forms and origins in brackets, and the number of
// the sense left out.
std::string FirstWords(const std::string& definition, size_t words) {
  // Paragraphs are tried in order and the first that yields a letter or digit is returned, so a
  // paragraph holding only a pronunciation or brackets gives way to the next one.
  for (std::string p : import::Paragraphs(definition)) {
    // Leading commas and spaces go; min keeps the erase in range when find_first_not_of gives
    // npos, which empties a paragraph made only of them.
    p.erase(0, std::min(p.size(), p.find_first_not_of(", ")));
    unsigned char marker = 0;
    size_t length = 0;
    // FindPartOfSpeech reports the length of the part-of-speech prefix; the marker it also sets is
    // not used here.
    if (import::FindPartOfSpeech(p, &marker, &length)) p.erase(0, length);
    // A slash pair counts as a pronunciation only if the closing slash comes within the first 80
    // bytes; after removing it, separators and a part of speech that follow are removed as well.
    if (!p.empty() && p[0] == '/' && p.find('/', 1) < 80) {
      p.erase(0, p.find('/', 1) + 1);  // a pronunciation
      p.erase(0, std::min(p.size(), p.find_first_not_of(", ")));
      if (import::FindPartOfSpeech(p, &marker, &length)) p.erase(0, length);
    }
    // Kept so that a paragraph that is only bracketed references can be restored after the loop
    // strips it.
    const std::string whole = p;
    // Leading bracket groups are stripped one after another, with nesting counted, so "[a [b] c]
    // text" loses the whole group; a bracket that never closes leaves the rest as it is.
    while (true) {
      p.erase(0, std::min(p.size(), p.find_first_not_of(' ')));
      if (p.empty() || p[0] != '[') break;
      size_t close = 0;
      for (int depth = 0; close < p.size(); ++close) {
        if (p[close] == '[') ++depth;
        if (p[close] == ']' && --depth == 0) break;
      }
      if (close == p.size()) break;
      p.erase(0, close + 1);
    }
    // In brackets but for punctuation, a reference: shown as it is; wholly
    // in brackets: passed over.
    if (!p.empty() && Letters(p).empty()) p = whole;
    // A leading one-digit sense number and its dot are removed, only when more than three bytes
    // are left: "1. a fruit" becomes " a fruit", and the word loop skips the space.
    if (p.size() > 3 && p[0] >= '0' && p[0] <= '9' && p[1] == '.') p.erase(0, 2);
    std::string out;
    size_t taken = 0;
    // Takes up to words space-separated words, each followed by a space: with 3, "a round fruit of
    // a tree" gives "a round fruit ".
    for (size_t i = 0; i < p.size() && taken < words;) {
      while (i < p.size() && p[i] == ' ') ++i;
      const size_t end = std::min(p.find(' ', i), p.size());
      out += p.substr(i, end - i) + " ";
      ++taken;
      i = end;
    }
    if (!Letters(out).empty()) return out;
  }
  return "";
}

// True only for a non-empty string of printable ASCII with no space at either end: a head word
// that can be sent as a line of input and named in a failure message.
bool IsPlainAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return false;
  return !s.empty() && s.front() != ' ' && s.back() != ' ';
}

// The parameter is the name of a dictd database, both its .index and its .dict.dz.
class DebianDictionaryTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DebianDictionaryTest, ImportsSoundAndAnswersWithTheDefinition) {
  const std::string name = GetParam();
  const std::string index = kDictdFolder + name + ".index";
  if (!fs::exists(index))
    GTEST_SKIP() << index << " is not installed (scripts/setup.sh installs it)";
  test::TempDir dir;
  const std::string dic = dir.File(name + ".dic");
  // The import must succeed and print its entry count, check must call the result sound, and info
  // must show a title.
  const RunResult imported = Lexora({"import", index, "-o", dic});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("entries: "), std::string::npos) << imported.out;
  const RunResult checked = Lexora({"check", dic});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_NE(checked.out.find(": sound: "), std::string::npos) << checked.out;
  const RunResult info = Lexora({"info", dic});
  EXPECT_NE(info.out.find("title:"), std::string::npos) << info.out;

  // The source as the reader gives it, for the words to ask and what
  // their answers must begin with.
  std::string indexBytes, gz, body, error;
  // The source is parsed again with the import library's own dictd reader, so the expected answers
  // come from the same entries the tool read.
  ASSERT_TRUE(ReadWholeFile(index, &indexBytes, &error)) << error;
  ASSERT_TRUE(ReadWholeFile(kDictdFolder + name + ".dict.dz", &gz, &error));
  // Inflation is bounded at 1 GiB.
  ASSERT_TRUE(import::InflateGzip(gz, size_t{1} << 30, &body, &error)) << error;
  import::ImportedDictionary source;
  ASSERT_TRUE(import::ReadDictd(indexBytes, body, &source, &error)) << error;
  // Each plain head word with an entry of its own, and that entry's text.
  std::vector<std::pair<std::string, std::string>> own;
  std::vector<std::string> seen;
  for (const import::ImportedEntry& e : source.entries) {
    if (!e.ownEntry || !IsPlainAscii(e.word)) continue;
    // Only the last 50 words taken are searched, so a repeat is caught only when it comes soon
    // after its first entry; the later entries of a word answer with the first one's text.
    if (std::find(seen.end() - std::min<size_t>(seen.size(), 50), seen.end(),
                  e.word) != seen.end())
      continue;  // a later entry of the same word: its first one counts
    seen.push_back(e.word);
    own.emplace_back(e.word, e.definition);
  }
  // At least 1000 usable head words are needed; the fixed seed makes the shuffle pick the same
  // 1000 words on every run.
  ASSERT_GE(own.size(), 1000u);
  std::mt19937 random(26);
  std::shuffle(own.begin(), own.end(), random);
  own.resize(1000);
  std::string words;
  for (const auto& [word, definition] : own) words += word + "\n";
  // The words go on standard input, one per line; lookup --json answers each with one line, which
  // the loop below splits, a last line without a newline included.
  const RunResult answers = Lexora({"lookup", "--json", "--flag", "1", "-d", dic},
                                   words);
  std::vector<std::string> lines;
  for (size_t start = 0; start < answers.out.size();) {
    const size_t end = answers.out.find('\n', start);
    lines.push_back(answers.out.substr(start, end - start));
    start = end == std::string::npos ? answers.out.size() : end + 1;
  }
  // One answer per word is needed, since answers are paired with words by position.
  ASSERT_EQ(lines.size(), own.size()) << answers.err;
  int wrong = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    const std::string expected = FirstWords(own[i].second, 3);
    // Explain and extended are joined, as the start of the definition may have landed in either.
    const std::string explain = JsonString(lines[i], "explain") + " " +
                                JsonString(lines[i], "extended");
    const bool found = JsonString(lines[i], "match") == "exact";
    // A word passes only on an exact match whose answer holds the expected first words, both
    // reduced to lower-case letters and digits, so spacing and punctuation do not matter.
    if (found && Letters(explain).find(Letters(expected)) != std::string::npos)
      continue;
    // Only the first 10 misses are reported in full; wrong counts them all.
    if (++wrong <= 10)
      ADD_FAILURE() << own[i].first << ": expected '" << expected
                    << "' in\n" << lines[i];
  }
  EXPECT_EQ(wrong, 0);
}

// gtest allows no '-' in a parameter name, so freedict-eng-fra becomes freedict_eng_fra.
INSTANTIATE_TEST_SUITE_P(Debian, DebianDictionaryTest,
                         ::testing::Values("gcide", "jargon", "foldoc",
                                           "freedict-eng-fra"),
                         [](const auto& info) {
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// Three StarDict entries, two of them for apple, must become two entries, the second apple's sense
// joined after the first.
TEST(ImportToolTest, AStarDictDictionaryOfOurOwn) {
  test::TempDir dir;
  // In StarDict's type letters, 't' is a phonetic, 'm' plain text and 'g' Pango markup.
  const test::StarDictFiles f = test::WriteStarDict(
      {{"apple", {{'t', "\xCB\x88\xC3\xA6pl"}, {'m', "n. a round fruit\nof a tree"}}},
       {"bold", {{'g', "<b>adj.</b> brave &amp; daring \xE2\x80\x94 \xEF\xAC\x81rm"}}},
       {"apple", {{'m', "v. to pick apples"}}}},
      "",
      {{"bookname", "Fruit and Words"},
       {"website", "https://example.org/fruit"},
       {"description", "Released into the public domain.<br>Made by a test."}});
  test::WriteBytes(dir.File("fruit.ifo"), f.ifo);
  test::WriteBytes(dir.File("fruit.idx"), f.idx);
  test::WriteBytes(dir.File("fruit.dict.dz"), test::Gzip(f.dict));
  const std::string dic = dir.File("fruit.dic");
  const RunResult imported = Lexora({"import", dir.File("fruit.ifo"), "-o", dic});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The summary counts entries written, entries read and entries joined.
  EXPECT_NE(imported.out.find("entries: 2 written from 3 in the source; 1 joined"),
            std::string::npos)
      << imported.out;
  // The import reports each character it replaced together with the text written in its place.
  EXPECT_NE(imported.out.find("\xEF\xAC\x81 -> fi"), std::string::npos)
      << imported.out;
  EXPECT_EQ(Lexora({"check", dic}).status, 0);
  const RunResult apple = Lexora({"lookup", dic.empty() ? "" : "-d", dic, "apple", "bold"});
  // The markup and the &amp; entity are gone, the line break inside apple's text is now a space,
  // and the joined sense follows as a second line.
  EXPECT_EQ(apple.out,
            "apple  /'&pl/\n  n. a round fruit of a tree\n  v. to pick apples\n"
            "bold\n  adj. brave & daring \xE2\x80\x94 firm\n")
      << apple.out;
  // Info shows the bookname, the description and the website taken from the .ifo.
  const RunResult info = Lexora({"info", dic});
  EXPECT_NE(info.out.find("Fruit and Words"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Released into the public domain."), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("https://example.org/fruit"), std::string::npos);
}

// A StarDict dictionary with its .idx gzip-compressed and a .syn: each
// synonym is looked up as a head word and answers with its entry's text.
TEST(ImportToolTest, AStarDictIdxGzAndSynonyms) {
  // There is only p.idx.gz and a plain p.dict, so import must find both of these forms.
  test::TempDir dir;
  const test::StarDictFiles f = test::WriteStarDict(
      {{"apple", {{'m', "n. a round fruit"}}},
       {"aubergine", {{'m', "n. a purple vegetable"}}}},
      "", {{"bookname", "Produce"}, {"synwordcount", "3"}});
  test::WriteBytes(dir.File("p.ifo"), f.ifo);
  test::WriteBytes(dir.File("p.idx.gz"), test::Gzip(f.idx));
  // Synonym entry numbers refer to .idx entries: 0 is apple and 1 aubergine. "apple" naming entry
  // 0 is its own head word and is passed over, so 2 entries and 2 synonyms give the 4 written.
  test::WriteBytes(dir.File("p.syn"),
                   test::WriteStarDictSyn(
                       {{"eggplant", 1}, {"apple", 0}, {"brinjal", 1}}));
  test::WriteBytes(dir.File("p.dict"), f.dict);
  const std::string dic = dir.File("p.dic");
  const RunResult imported =
      Lexora({"import", "--no-suggestions", dir.File("p.ifo"), "-o", dic});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("entries: 4 written from 2 in the source and 3 "
                              "synonyms (1 the same as their entry's head "
                              "word, passed over)\n"),
            std::string::npos)
      << imported.out;
  EXPECT_EQ(Lexora({"check", dic}).status, 0);
  const RunResult lookup =
      Lexora({"lookup", "-d", dic, "eggplant", "brinjal", "apple"});
  EXPECT_EQ(lookup.out,
            "eggplant\n  n. a purple vegetable\n"
            "brinjal\n  n. a purple vegetable\n"
            "apple\n  n. a round fruit\n")
      << lookup.out;
}

// The suggestion data beside an imported dictionary, as lexora build
// writes it: used without a word and giving the suggestions made without
// it, none with --no-suggestions, a frequency list weighed in, and one that
// cannot be read told as build tells it, the data made without it.
TEST(ImportToolTest, SuggestionDataBesideTheDictionary) {
  test::TempDir dir;
  // The same six words go through the dictd importer and the StarDict importer, and each result is
  // tested in the loop.
  const std::pair<const char*, const char*> fruit[] = {
      {"apple", "a round fruit"},    {"banana", "a long yellow fruit"},
      {"cherry", "a small red fruit"}, {"grape", "a fruit of the vine"},
      {"lemon", "a sour fruit"},     {"orange", "a fruit and its colour"}};
  test::Dictd dictd;
  std::vector<test::StarDictEntry> stardict;
  for (const auto& [word, definition] : fruit) {
    // Each dictd definition repeats the head word on its first line, then an indented line of
    // text.
    dictd.Add(word, std::string(word) + "\n   " + definition + "\n");
    stardict.push_back({word, {{'m', definition}}});
  }
  test::WriteBytes(dir.File("dd.index"), dictd.index);
  test::WriteBytes(dir.File("dd.dict"), dictd.body);
  const test::StarDictFiles f =
      test::WriteStarDict(stardict, "", {{"bookname", "Fruit"}});
  test::WriteBytes(dir.File("sd.ifo"), f.ifo);
  test::WriteBytes(dir.File("sd.idx"), f.idx);
  test::WriteBytes(dir.File("sd.dict.dz"), test::Gzip(f.dict));
  // common.txt gives lemon a large count; long.txt holds a single word of 5000 letters, which
  // build only notes.
  test::WriteBytes(dir.File("common.txt"), "lemon 1000000\n");
  test::WriteBytes(dir.File("long.txt"), std::string(5000, 'a') + " 1\n");
  test::WriteBytes(dir.File("fruit.src"), "apple\n  n. a round fruit\n");
  // Slot 2 is the dictionary path, set for each source in the loop.
  const std::vector<std::string> misses = {"suggest", "-d", "", "aple",
                                           "lemmon", "graep", "xyz"};

  for (const char* source : {"dd.index", "sd.ifo"}) {
    SCOPED_TRACE(source);
    const std::string dic = dir.File(std::string(source) + ".dic");
    const std::string companion = dic + ".suggest";
    std::vector<std::string> suggest = misses;
    suggest[2] = dic;
    // With --no-suggestions no companion is written, and suggest still offers apple for aple,
    // working without it.
    RunResult r =
        Lexora({"import", "--no-suggestions", dir.File(source), "-o", dic});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(companion));
    const RunResult without = Lexora(suggest);
    EXPECT_NE(without.out.find("aple: apple"), std::string::npos)
        << without.out;

    // Without the flag a .suggest companion appears, and suggest must give exactly the answers,
    // status included, it gave without one.
    r = Lexora({"import", dir.File(source), "-o", dic});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(fs::exists(companion));
    const std::string plain = test::ReadBytes(companion);
    const RunResult with = Lexora(suggest);
    EXPECT_EQ(with.err, "");
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.status, without.status);
    const RunResult lookup = Lexora({"lookup", "-d", dic, "aple"});
    EXPECT_EQ(lookup.err, "");
    EXPECT_NE(lookup.out.find("apple"), std::string::npos) << lookup.out;

    // Weighing in a frequency list must change the companion's bytes.
    r = Lexora({"import", "--frequencies", dir.File("common.txt"),
                dir.File(source), "-o", dic});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(test::ReadBytes(companion), plain);

    // A list that is missing and one whose only line is too long: build goes on with a note, and
    // import must print the same note under its own name and write the companion as if no list
    // were given.
    for (const char* list : {"missing.txt", "long.txt"}) {
      SCOPED_TRACE(list);
      const std::vector<std::string> frequencies = {"--frequencies",
                                                    dir.File(list)};
      std::vector<std::string> build = {"build", dir.File("fruit.src"), "-o",
                                        dir.File("fruit.dic")};
      build.insert(build.begin() + 1, frequencies.begin(), frequencies.end());
      const RunResult built = Lexora(build);
      ASSERT_EQ(built.status, 0) << built.err;
      ASSERT_EQ(built.err.rfind("lexora build: note: '", 0), 0u) << built.err;
      std::vector<std::string> import = {"import", dir.File(source), "-o", dic};
      import.insert(import.begin() + 1, frequencies.begin(), frequencies.end());
      r = Lexora(import);
      EXPECT_EQ(r.status, 0) << r.err;
      // substr(12) drops "lexora build", 12 characters, so the rest of the note must match byte
      // for byte after "lexora import".
      EXPECT_EQ(r.err, "lexora import" + built.err.substr(12));
      EXPECT_EQ(test::ReadBytes(companion), plain);
    }
  }
}

// The about file describes the dictionary imported beside it only: once
// lexora build writes another to the same path, lexora info no longer
// shows its title and says why in a note, and the file is left as it was;
// an about file written before it named its dictionary is shown as before.
TEST(ImportToolTest, TheAboutFileDescribesOnlyItsDictionary) {
  test::TempDir dir;
  const test::StarDictFiles f = test::WriteStarDict(
      {{"apple", {{'m', "a round fruit"}}}}, "", {{"bookname", "Fruit"}});
  test::WriteBytes(dir.File("fruit.ifo"), f.ifo);
  test::WriteBytes(dir.File("fruit.idx"), f.idx);
  test::WriteBytes(dir.File("fruit.dict.dz"), test::Gzip(f.dict));
  test::WriteBytes(dir.File("other.src"), "pear\n  n. another fruit\n");
  const std::string dic = dir.File("fruit.dic");
  // The import writes fruit.about beside fruit.dic, and info reads the title from it.
  const std::string about = dir.File("fruit.about");
  const RunResult imported =
      Lexora({"import", "--no-suggestions", dir.File("fruit.ifo"), "-o", dic});
  ASSERT_EQ(imported.status, 0) << imported.err;
  RunResult info = Lexora({"info", dic});
  EXPECT_NE(info.out.find("title:                 Fruit\n"), std::string::npos)
      << info.out;
  EXPECT_EQ(info.err, "");

  // Kept to show that the build and the info after it leave the about file byte for byte as it
  // was.
  const std::string written = test::ReadBytes(about);
  // A different source built to the same path leaves the about file describing a dictionary that
  // is no longer there.
  const RunResult built =
      Lexora({"build", "--no-suggestions", dir.File("other.src"), "-o", dic});
  ASSERT_EQ(built.status, 0) << built.err;
  info = Lexora({"info", dic});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out.find("Fruit"), std::string::npos) << info.out;
  EXPECT_EQ(info.err, "lexora info: note: '" + about +
                          "' not read: it describes another dictionary, or "
                          "this one before it changed\n");
  EXPECT_EQ(test::ReadBytes(about), written);

  // Without its "dictionary" line, as an import wrote it before.
  std::string old = written;
  // Without its "dictionary: " line the about file names no dictionary, and info must still show
  // its title.
  const size_t line = old.find("dictionary: ");
  ASSERT_NE(line, std::string::npos) << old;
  // Erases from the key through the newline that ends its line.
  old.erase(line, old.find('\n', line) + 1 - line);
  test::WriteBytes(about, old);
  info = Lexora({"info", dic});
  EXPECT_NE(info.out.find("title:                 Fruit\n"), std::string::npos)
      << info.out;
  EXPECT_EQ(info.err, "");
}

// Each case writes its own files and imports them: 1 for a damaged source, 2 for a file that
// cannot be read or a kind not recognised, and the output's earlier contents must stay.
TEST(ImportToolTest, DamagedSourcesAreRefusedWithAReason) {
  test::TempDir dir;
  const test::StarDictFiles f = test::WriteStarDict(
      {{"apple", {{'m', "a fruit"}}}, {"pear", {{'m', "another fruit"}}}}, "m",
      {{"bookname", "Fruit"}});
  const std::string gz = test::Gzip(f.dict);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string source;
    int status;
    const char* reason;
  };
  std::string wrongCount = f.ifo;
  // "wordcount=2" is 11 characters, replaced whole by "wordcount=5".
  wrongCount.replace(wrongCount.find("wordcount=2"), 11, "wordcount=5");
  // dictd index lines: word, offset and length of the definition in the body, separated by tabs.
  const std::string index = "apple\tA\tH\npear\tH\tN\n";
  const std::string idxGz = test::Gzip(f.idx);
  // Gzip members of zeros back to back, inflating past the .idx limit.
  const std::string zeros = test::Gzip(std::string(1 << 20, '\0'));
  std::string bomb;
  for (int i = 0; i < 257; ++i) bomb += zeros;
  // The .ifo now declares two synonyms, and the second names .idx entry 2, one past the two
  // entries numbered 0 and 1.
  std::string withSyn = f.ifo + "synwordcount=2\n";
  // "pome" and its terminating NUL take 5 bytes and its entry number 4 more, so the second synonym
  // starts at byte 9, as the expected reason says.
  const std::string syn = test::WriteStarDictSyn({{"pome", 0}, {"pyrus", 2}});
  const std::string body = "a fruit\nanother fruit\n";
  const Case cases[] = {
      {"a .dict.dz that is not gzip",
       {{"s.ifo", f.ifo}, {"s.idx", f.idx}, {"s.dict.dz", f.dict}},
       "s.ifo", 1, "not gzip data"},
      {"a cut .dict.dz",
       {{"s.ifo", f.ifo}, {"s.idx", f.idx}, {"s.dict.dz", gz.substr(0, gz.size() - 9)}},
       "s.ifo", 1, "cut short"},
      {"a wrong word count",
       {{"s.ifo", wrongCount}, {"s.idx", f.idx}, {"s.dict", f.dict}},
       "s.ifo", 1, "wordcount=5, but the .idx holds 2"},
      {"a cut .idx",
       {{"s.ifo", f.ifo}, {"s.idx", f.idx.substr(0, f.idx.size() - 3)}, {"s.dict", f.dict}},
       "s.ifo", 1, "idxfilesize"},
      {"no body", {{"s.ifo", f.ifo}, {"s.idx", f.idx}}, "s.ifo", 2,
       "cannot read the body"},
      {"an .idx.gz that is not gzip",
       {{"s.ifo", f.ifo}, {"s.idx.gz", f.idx}, {"s.dict", f.dict}}, "s.ifo",
       1, "s.idx.gz': it is not gzip data"},
      {"a cut .idx.gz",
       {{"s.ifo", f.ifo}, {"s.idx.gz", idxGz.substr(0, idxGz.size() - 9)},
        {"s.dict", f.dict}},
       "s.ifo", 1, "s.idx.gz': the compressed data is cut short"},
      {"an .idx.gz that inflates past the limit",
       {{"s.ifo", f.ifo}, {"s.idx.gz", bomb}, {"s.dict", f.dict}}, "s.ifo", 1,
       "s.idx.gz': it inflates to more than 268435456 bytes"},
      {"neither .idx nor .idx.gz", {{"s.ifo", f.ifo}, {"s.dict", f.dict}},
       "s.ifo", 2, "cannot read the index"},
      {"a .syn naming an entry the .idx lacks",
       {{"s.ifo", withSyn}, {"s.idx.gz", idxGz}, {"s.syn", syn},
        {"s.dict", f.dict}},
       "s.ifo", 1, "the .syn entry 2 (at byte 9) names the .idx entry 2"},
      {"a synwordcount without a .syn",
       {{"s.ifo", withSyn}, {"s.idx", f.idx}, {"s.dict", f.dict}}, "s.ifo", 1,
       "synwordcount=2, but there is no .syn ('"},
      {"a dictd offset past the end",
       {{"d.index", "apple\tA\tH\npear\tZZZ\tN\n"}, {"d.dict", body}}, "d.index",
       1, "index line 2: the definition (offset"},
      {"a cut dictd body",
       {{"d.index", index}, {"d.dict", body.substr(0, 12)}}, "d.index", 1,
       "past the end of the body"},
      {"a cut index line", {{"d.index", "apple\tA"}, {"d.dict", body}},
       "d.index", 1, "index line 1"},
      {"neither kind", {{"d.txt", "words"}}, "d.txt", 2, "neither"},
  };
  // An output that is a file of the source is refused before anything is
  // written.
  test::WriteBytes(dir.File("d.index"), index);
  test::WriteBytes(dir.File("d.dict"), body);
  // An output that is the source's own body is refused with status 2 and the body is left as it
  // was.
  const RunResult same =
      Lexora({"import", dir.File("d.index"), "-o", dir.File("d.dict")});
  EXPECT_EQ(same.status, 2);
  EXPECT_NE(same.err.find("is the source's body"), std::string::npos)
      << same.err;
  EXPECT_EQ(test::ReadBytes(dir.File("d.dict")), body);
  // So is one whose suggestion data would be written over it.
  fs::create_symlink(dir.File("d.dict"), dir.File("o.dic.suggest"));
  const RunResult companion =
      Lexora({"import", dir.File("d.index"), "-o", dir.File("o.dic")});
  EXPECT_EQ(companion.status, 2);
  EXPECT_NE(companion.err.find("is the source's body"), std::string::npos)
      << companion.err;
  EXPECT_EQ(test::ReadBytes(dir.File("d.dict")), body);
  EXPECT_FALSE(fs::exists(dir.File("o.dic")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's files are removed first, so each case sees only its own; fs::remove
    // returns false for a file that is not there.
    for (const char* n : {"s.ifo", "s.idx", "s.idx.gz", "s.syn", "s.dict",
                          "s.dict.dz", "d.index", "d.dict"})
      fs::remove(dir.File(n));
    for (const auto& [n, bytes] : c.files) test::WriteBytes(dir.File(n), bytes);
    const std::string out = dir.File("out.dic");
    // out.dic holds "kept" beforehand, so the check after the run shows that a refused import
    // leaves an existing output as it was.
    test::WriteBytes(out, "kept");
    const RunResult r = Lexora({"import", dir.File(c.source), "-o", out});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadBytes(out), "kept");
  }
}

}  // namespace
}  // namespace lexora

// A dictionary dumped and built again answers every look-up and every
// word-list step as the original does, also for files laid out otherwise
// than our writer lays them out, and the checker accepts the copy. A link
// with no letter section behind it is the one thing that does not come
// back: the copy answers with the same entry record but without the empty
// extended-text record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "format/format.h"
#include "tests/util/test_util.h"
#include "writer/compiler.h"
#include "reader/dict_check.h"

namespace lexora {
namespace {

using test::Entry;
using test::LinkedEntry;

std::vector<WriterEntry> Fixture() {
  return {
      Entry("a", "\x01" "first letter"),
      Entry("aardvark", "\x19" "a:dva:k\x19\x01" "animal"),
      Entry("Ab", "\x05" "upper"),
      Entry("ab ", "trailing blank"),
      Entry("abound", std::string(300, 'o')),
      LinkedEntry("about", "\x0e" "around", "about: a longer text"),
      LinkedEntry("About", "\x12" "again", ""),
      Entry("3D", "\x11" "three-dimensional"),
      Entry("lead", "\x01" "metal"),
      Entry("lead", "\x06" "guide"),
      Entry("leaden", "\x11" "heavy\x1a"),
      LinkedEntry("x-ray", "\x01" "radiation", "x-rays pass through"),
      Entry("zebra", std::string("\x00\x1e\x1f", 3)),
  };
}

struct Answer {
  uint16_t code;
  std::string records;
};

Answer LookUp(CDictEngine* engine, const std::string& word, uint16_t flag) {
  int size = 0;
  Answer a{engine->Lookup(word.c_str(), nullptr, &size, flag), ""};
  if (a.code != DICT_OK) return a;
  std::vector<unsigned char> buffer(size);
  int filled = size;  // the capacity, as the component passes it
  a.code = engine->Lookup(word.c_str(), buffer.data(), &filled, flag);
  a.records.assign(buffer.begin(), buffer.begin() + filled);
  return a;
}

std::vector<std::string> Walk(CDictEngine* engine, const char* from) {
  std::vector<std::string> words;
  char* current = nullptr;
  WordList** list = engine->GetWordList(from, &current);
  if (!list) return words;
  words.push_back(current);
  char* word = nullptr;
  while (engine->NextWord(list, &word) == 1 && words.size() < 100)
    words.push_back(word);
  words.push_back("|");
  while (engine->PrevWord(list, &word) == 1 && words.size() < 200)
    words.push_back(word);
  return words;
}

// Writes the entries, those named in deadLinks with a link that has no
// letter section behind it (the writer refuses to make one): such an
// entry is written plain behind a placeholder byte, which then becomes the
// link marker.
std::string WriteWithDeadLinks(std::vector<WriterEntry> entries,
                               const WriterOptions& options,
                               const std::vector<std::string>& deadLinks) {
  for (WriterEntry& e : entries) {
    for (const std::string& head : deadLinks)
      if (e.headWord == head) e = Entry(head, std::string("\x7f\x04\x00", 3) + e.text);
  }
  std::string file;
  WriterError error;
  EXPECT_TRUE(WriteDictionary(entries, options, &file, &error)) << error.message;
  for (const std::string& head : deadLinks) {
    const size_t at = file.find(static_cast<char>(head.size()) + head + "\x7f");
    EXPECT_NE(at, std::string::npos) << head;
    if (at != std::string::npos) file[at + 1 + head.size()] = DICT_LINK_MARKER;
  }
  return file;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The answer without the empty extended-text record that follows the
// entry record of a link with no letter section behind it.
std::string WithoutDeadLinks(const std::string& records, bool sections) {
  std::string out;
  bool dead = false;
  for (size_t at = 0; at + DICT_REC_HEADER_SIZE <= records.size();) {
    const size_t n = DecodeFixed16(
        reinterpret_cast<const unsigned char*>(records.data()) + at + 1);
    const std::string record = records.substr(at, DICT_REC_HEADER_SIZE + n);
    at += record.size();
    if (record[0] == DICT_REC_EXTENDED && n == 0 && dead) continue;
    dead = record[0] == DICT_REC_ENTRY &&
           (!sections || record.size() < 5 || !IsLetter(record[4]));
    out += record;
  }
  return out;
}

// Compares the original and the rebuilt file through the engine.
void ExpectSameAnswers(const test::TempDir& dir, const std::string& original,
                       unsigned cp, bool sameBytes, bool deadLinks) {
  std::string source, error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(DumpDictionary(original, cp, &source, &warnings, &error))
      << error;
  std::string rebuilt;
  std::vector<std::string> errors, notes;
  ASSERT_TRUE(CompileSource(source, "dump", BuildSettings(), &rebuilt, &errors,
                            &notes))
      << (errors.empty() ? "" : errors[0]) << "\n" << source;
  if (sameBytes) {
    EXPECT_EQ(rebuilt, original);
  }
  EXPECT_EQ(CheckDictionary(original).problems.empty(), !deadLinks);
  const CheckResult checked = CheckDictionary(rebuilt);
  for (const CheckProblem& p : checked.problems)
    ADD_FAILURE() << "the checker refuses the copy: " << p.message;
  const bool sections = checked.figures.kind == DICT_KIND_LETTER_SECTIONS;

  const std::string a = dir.File("original.dic"), b = dir.File("rebuilt.dic");
  test::WriteBytes(a, original);
  test::WriteBytes(b, rebuilt);
  CDictEngine one, two;
  ASSERT_EQ(one.Open(a.c_str()), DICT_OK);
  ASSERT_EQ(two.Open(b.c_str()), DICT_OK);

  // The comparisons below mean something: the original answers.
  EXPECT_EQ(Walk(&one, "a").size(), 2 * Fixture().size());
  EXPECT_EQ(LookUp(&one, "about", 1).code, DICT_OK);
  EXPECT_GE(LookUp(&one, "x-ray", 0).records.size(), 3 + 16 + 3u);

  std::vector<std::string> words = {"", "q", "abc", "abouq", "aboutzz",
                                    "LEAD", "x", "xr", "zz", "zzzz", "3d"};
  for (const WriterEntry& e : Fixture()) {
    for (size_t n = 1; n <= e.headWord.size(); ++n)
      words.push_back(e.headWord.substr(0, n));
    words.push_back(e.headWord + "s");
  }
  for (const std::string& w : words) {
    for (uint16_t flag : {0, 1, 2, 3}) {
      SCOPED_TRACE("'" + w + "' flag " + std::to_string(flag));
      const Answer x = LookUp(&one, w, flag), y = LookUp(&two, w, flag);
      EXPECT_EQ(x.code, y.code);
      EXPECT_EQ(WithoutDeadLinks(x.records, sections), y.records);
      if (!deadLinks) {
        EXPECT_EQ(x.records, y.records);
      }
    }
    SCOPED_TRACE("walk from '" + w + "'");
    EXPECT_EQ(Walk(&one, w.c_str()), Walk(&two, w.c_str()));
  }
}

TEST(RebuildTest, AnswersAsTheOriginalForOurOwnAndOtherLayouts) {
  WriterOptions o;
  o.kind = 1;
  o.codePage = 1252;
  std::string ours;
  WriterError werr;
  ASSERT_TRUE(WriteDictionary(Fixture(), o, &ours, &werr)) << werr.message;

  struct Case {
    const char* name;
    std::string file;
    bool sameBytes = false;  // the copy is the original, byte for byte
    bool deadLinks = false;  // links with no letter section behind them
  };
  std::vector<Case> cases = {{"our own", ours, true}};

  // Another writer's habits: no tag, marker 31, a preamble with records,
  // junk between the header and the body.
  {
    std::string other = ours;
    for (size_t i = DICT_HDR_WRITER_TAG; i < DICT_HDR_WRITER_CODEPAGE + 2; ++i)
      other[i] = 0;
    for (size_t at = 0; (at = other.find("about\x1e", at)) != std::string::npos;)
      other[at + 5] = 31;
    const std::string junk(40, '\x5a');
    other.insert(DICT_HEADER_SIZE, junk);
    EncodeFixed16(reinterpret_cast<unsigned char*>(&other[DICT_HDR_BODY_OFFSET]),
                  DICT_HEADER_SIZE + junk.size());
    std::string pre(DICT_PREAMBLE_SIZE + 3 * DICT_PREAMBLE_RECORD_SIZE, '\x77');
    pre.replace(0, 4, "EDAT");
    EncodeFixed16(reinterpret_cast<unsigned char*>(&pre[DICT_PREAMBLE_COUNT_OFFSET]), 3);
    cases.push_back({"another writer's layout", pre + other});
  }
  // Links with no section behind them: in a file of kind 7, and behind a
  // head word that begins with a digit.
  {
    std::string kind7 = WriteWithDeadLinks(
        Fixture(), WriterOptions(), {"about", "About", "3D", "x-ray"});
    kind7[DICT_HDR_KIND] = 7;
    cases.push_back({"kind 7 with links", kind7, false, true});
    cases.push_back({"a link behind a digit",
                     WriteWithDeadLinks(Fixture(), o, {"3D"}), false, true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ExpectSameAnswers(dir, c.file, 1252, c.sameBytes, c.deadLinks);
  }
}

}  // namespace
}  // namespace lexora

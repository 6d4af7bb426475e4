// A dictionary dumped and built again answers every look-up and every
// word-list step as the original does, also for files laid out otherwise
// than our writer lays them out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "engine/format.h"
#include "tests/util/test_util.h"
#include "writer/compiler.h"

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
      LinkedEntry("3D", "\x11" "three-dimensional", ""),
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

// Compares the original and the rebuilt file through the engine.
void ExpectSameAnswers(const test::TempDir& dir, const std::string& original,
                       unsigned cp) {
  std::string source, error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(DumpDictionary(original, cp, &source, &warnings, &error))
      << error;
  std::string rebuilt;
  std::vector<std::string> errors, notes;
  ASSERT_TRUE(CompileSource(source, "dump", BuildSettings(), &rebuilt, &errors,
                            &notes))
      << (errors.empty() ? "" : errors[0]) << "\n" << source;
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
      EXPECT_EQ(x.records, y.records);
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
  };
  std::vector<Case> cases = {{"our own", ours}};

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
  // Kind 0 with links: they have no section to point into.
  {
    std::string kind0;
    std::vector<WriterEntry> entries = Fixture();
    for (WriterEntry& e : entries) e.extended.clear();
    WriterOptions k0;
    ASSERT_TRUE(WriteDictionary(entries, k0, &kind0, &werr)) << werr.message;
    kind0[DICT_HDR_KIND] = 7;
    cases.push_back({"kind 7 with links", kind0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ExpectSameAnswers(dir, c.file, 1252);
  }
}

}  // namespace
}  // namespace lexora

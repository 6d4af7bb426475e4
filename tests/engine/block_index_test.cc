// The block index against the straightforward scan of the same block, on
// blocks in order and out of it, sound and cut, with words of every kind.
#include "engine/block_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/block_scan.h"
#include "format/format.h"

namespace lexora::test {
namespace {

using engine::BlockEntry;

int32_t LengthOf(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

// The scan as the engine's straightforward path makes it.
bool PlainScan(const unsigned char* block, int32_t size, const char* word,
               bool trim, BlockEntry* found, int32_t* matched) {
  // Tries the word at full length first, then ever shorter prefixes; after the first pass a length
  // above 256 is cut to 256 and then decremented, so a 300-byte word is tried next at 255 bytes.
  const auto* w = reinterpret_cast<const unsigned char*>(word);
  for (int32_t n = LengthOf(word);; --n) {
    BlockEntry e;
    // First pass, over every entry in block order: compares MakeWordKey of the word's first n
    // bytes with that of the head word, trimmed of trailing blanks when trim is set, and stops at
    // the first entry that the condition selects, reporting the trimmed length.
    for (int32_t pos = 0; engine::NextBlockEntry(block, size, &pos, &e);) {
      const int32_t t = trim ? engine::LengthWithoutTrailingBlanks(e.headWord, e.hl) : e.hl;
      const WordKey a = MakeWordKey(word, static_cast<size_t>(n));
      const WordKey b = MakeWordKey(reinterpret_cast<const char*>(e.headWord),
                                    static_cast<size_t>(t));
      if (!(a == b) || (t == n && std::memcmp(e.headWord, w, static_cast<size_t>(t)) == 0)) {
        *found = e;
        *matched = t;
        return true;
      }
    }
    // Second pass: the first entry at least n bytes long whose head word, folded, is not less than
    // the word's first n bytes; the full head-word length is reported.
    for (int32_t pos = 0; engine::NextBlockEntry(block, size, &pos, &e);) {
      if (e.hl < n) continue;
      if (engine::FoldedNotLess(e.headWord, w, static_cast<size_t>(n))) {
        *found = e;
        *matched = e.hl;
        return true;
      }
    }
    // Once the empty prefix has failed both passes, there is nothing left to try.
    if (n == 0) return false;
    if (n > 256) n = 256;
  }
}

std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
  return s;
}

// Upper-cases a-z only; other bytes pass through unchanged.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// A block of the head words, each with a short body.
std::string BlockOf(const std::vector<std::string>& heads) {
  // Each entry is a content-length byte, then the content: head length byte, head word, and the
  // two-byte body "\x01t". For "genu" the content is 1 + 4 + 2 = 7 bytes.
  std::string block;
  for (const std::string& h : heads) {
    const std::string content = std::string(1, static_cast<char>(h.size())) + h + "\x01t";
    block.push_back(static_cast<char>(content.size()));
    block += content;
  }
  return block;
}

struct Case {
  const char* name;
  bool ordered;
  size_t cut;  // bytes taken off the block's end
};

class BlockIndexTest : public testing::TestWithParam<Case> {};

TEST_P(BlockIndexTest, AnswersAsTheScanDoes) {
  // A fixed seed makes the random head words and the shuffle the same on every run.
  std::mt19937 random(99);
  // Head words of key "genu" mostly, some of other keys, with blanks at
  // the end, case differences, digits, a NUL and an empty one.
  const char* pieces[] = {"genu", "genus", "Genus", "genus ", "genus  ", "genu a",
                          "GENU", "genuine", "genu\x01", "gen", "g", "", "genus\0x",
                          "zebra", "abc", "genus 1", "genus abies", "Genus Abies"};
  std::vector<std::string> heads;
  // The "genus\0x" piece stops at its NUL here and adds a plain "genus"; the next line adds the
  // seven-byte form with the NUL.
  for (const char* p : pieces) heads.emplace_back(p, p == std::string("genus") ? 5 : std::strlen(p));
  heads.emplace_back("genus\0x", 7);
  // 400 more head words: "genu" followed by up to seven characters from "sS ab-", so many entries
  // share a key and differ only in case, blanks or length.
  for (int i = 0; i < 400; ++i) {
    std::string h = "genu";
    const int n = static_cast<int>(random() % 8);
    for (int k = 0; k < n; ++k) h.push_back("sS ab-"[random() % 6]);
    heads.push_back(h);
  }
  if (GetParam().ordered) {
    // Sorting on folded bytes gives the ordered blocks; a stable sort keeps equal-folding heads in
    // their input order.
    std::stable_sort(heads.begin(), heads.end(), [](const std::string& a, const std::string& b) {
      return Folded(a) < Folded(b);
    });
  } else {
    std::shuffle(heads.begin(), heads.end(), random);
  }
  std::string bytes = BlockOf(heads);
  // std::min keeps the cut from exceeding the block, and a cut of 7 or 1 leaves the last entry
  // incomplete.
  bytes.resize(bytes.size() - std::min(bytes.size(), GetParam().cut));
  const auto* block = reinterpret_cast<const unsigned char*>(bytes.data());
  const int32_t size = static_cast<int32_t>(bytes.size());

  engine::BlockIndex index;
  ASSERT_TRUE(index.Build(block, size));

  // Besides short prefixes and near misses, two words longer than 256 bytes take the scan's length
  // cut.
  std::vector<std::string> words = {"", "g", "ge", "gen", "genu", "genus", "GENUS", "genus ",
                                    "genuq", "genusz", "genuszzzz", "a", "zz", "Genus Abies",
                                    std::string(300, 'g'), "genu" + std::string(280, 's')};
  for (const std::string& h : heads) {
    const std::string c(h.c_str());  // up to a NUL, as a C string is
    words.push_back(c);
    words.push_back(c + "x");
    words.push_back(Folded(c));
    words.push_back(Upper(c));
    words.push_back(Upper(c) + "s");
    if (!c.empty()) words.push_back(c.substr(0, c.size() - 1));
  }
  // Every word is tried with and without trimming; the index must agree with the scan on whether
  // anything is found and on which entry.
  for (const std::string& w : words) {
    for (bool trim : {true, false}) {
      SCOPED_TRACE("word '" + w + "'" + (trim ? " trimmed" : ""));
      BlockEntry a{}, b{};
      int32_t am = -1, bm = -1;
      const bool ra = PlainScan(block, size, w.c_str(), trim, &a, &am);
      const bool rb = index.Scan(w.c_str(), trim, &b, &bm);
      ASSERT_EQ(ra, rb);
      if (!ra) continue;
      // Comparing the headWord pointers means both must pick the same entry in the block, not
      // merely an equal head word.
      EXPECT_EQ(a.headWord, b.headWord);
      EXPECT_EQ(a.hl, b.hl);
      EXPECT_EQ(a.contentLess1, b.contentLess1);
      EXPECT_EQ(am, bm);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockIndexTest,
                         testing::Values(Case{"ordered", true, 0},
                                         Case{"unordered", false, 0},
                                         Case{"orderedCut", true, 7},
                                         Case{"unorderedCut", false, 1}),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

TEST(BlockIndexEmptyTest, ABlockWithoutAWholeEntryFindsNothing) {
  // The first byte claims 200 bytes of content but only two follow, so the block holds no whole
  // entry; Build still succeeds, and Scan finds nothing, even for the empty word.
  const unsigned char cut[] = {200, 3, 'a'};
  engine::BlockIndex index;
  ASSERT_TRUE(index.Build(cut, sizeof(cut)));
  BlockEntry e{};
  int32_t m = 0;
  EXPECT_FALSE(index.Scan("a", true, &e, &m));
  EXPECT_FALSE(index.Scan("", false, &e, &m));
}

}  // namespace
}  // namespace lexora::test

// The engine against the reference engine (its straightforward paths,
// frozen): the same calls, in the same order, on sound and on damaged
// files, give the same result codes, the same sizes, the same bytes in
// every buffer and the same word lists. The calls are made in the
// patterns that callers use (a size call and a fill call, existence checks
// before a look-up, a list walked both ways) and mixed in other orders, so
// that whatever the engine keeps between calls is tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/dict_engine.h"
#include "format/format.h"
#include "tests/reference/reference_engine.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// Every kind of entry: plain and linked (extended texts up to 4095
// bytes), blanks at the end of a head word, case differences, head words
// beginning with digits and signs, several words, long entries, the empty
// head word, and one crowded key of many head words.
std::vector<WriterEntry> Entries(bool linked) {
  std::vector<WriterEntry> e;
  auto add = [&](const std::string& h, const std::string& t, const std::string& more = "") {
    if (linked && !more.empty() && !h.empty() &&
        ((h[0] >= 'a' && h[0] <= 'z') || (h[0] >= 'A' && h[0] <= 'Z')))
      e.push_back(LinkedEntry(h, t, more));
    else
      e.push_back(Entry(h, t));
  };
  add("", "\x01" "empty");
  add("a", "\x01" "article");
  add("A", "\x01" "letter", "capital");
  add("ab ", "\x01with a blank");
  add("ab", "\x01" "ab");
  add("abound", "\x02plenty");
  add("about", "\x01near in time.", std::string(100, 'm'));
  add("About", "\x01" "capital about");
  add("apple", "\x01" "fruit tree", std::string(4095, 'x'));
  add("apply", "\x02" + std::string(257, 'y'));
  add("3D", "\x01three dimensions");
  add("x-ray", "\x01radiation", "rays");
  add("-ism", "\x01" "doctrine");
  add("running", "\x03" "moving \x19'rVnIN\x19", "more on running");
  add("run", "\x02go fast");
  add("genu", "\x01knee");
  for (int i = 0; i < 300; ++i) {
    std::string h = "genus ";
    h += static_cast<char>('A' + i % 26);
    h += static_cast<char>('a' + (i / 26) % 26);
    h += std::to_string(i);
    add(h, "\x01" "a genus " + std::to_string(i), i % 7 == 0 ? "genus text " + std::to_string(i) : "");
  }
  add("genus", "\x01" "group");
  add("Genus", "\x01" "Group");
  add("zebra", "\x01striped");
  add("zzz", "\x01sleep");
  return e;
}

// The words looked up: every head word, and around each one the forms a
// caller brings (other case, longer, shorter, reduced by a suffix rule).
std::vector<std::string> Words(const std::vector<WriterEntry>& entries) {
  std::vector<std::string> w = {"", "a", "ab", "ab ", "abou", "abouq", "aboutzz", "ABOUT",
                                "applying", "runs", "running", "runnings", "genus",
                                "GENUS", "genusz", "genus zz", "genu", "gen", "q", "zzzz",
                                "~", "\xe9t\xe9", std::string(300, 'g'), "x-rays", "3d"};
  for (const WriterEntry& e : entries) {
    const std::string h(e.headWord.c_str());
    w.push_back(h);
    std::string upper = h;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    w.push_back(upper);
    w.push_back(h + "s");
    if (!h.empty()) w.push_back(h.substr(0, h.size() - 1));
  }
  return w;
}

// One engine's answers to a script of calls, in a form to compare.
struct Transcript {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
};

std::string Hex(const unsigned char* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s.push_back(kDigits[p[i] >> 4]);
    s.push_back(kDigits[p[i] & 15]);
  }
  return s;
}

// The script: for each word, the calls of one of several patterns chosen
// by a seeded generator, the same for both engines.
void RunScript(CDictEngineBase& engine, const std::string& path,
               const std::vector<std::string>& words, uint32_t seed,
               Transcript* t) {
  t->Add("open " + std::to_string(engine.Open(path.c_str())));
  std::mt19937 random(seed);
  static const uint16_t kFlags[] = {0, 1, 2, 3, 4, 0, 2, 0};
  WordList** list = nullptr;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[random() % words.size()];
    const uint16_t flag = kFlags[random() % 8];
    const int pattern = static_cast<int>(random() % 8);
    std::string line = "[" + w + "] p" + std::to_string(pattern) + " f" + std::to_string(flag);
    auto lookup = [&](const std::string& word, uint16_t f, int capacityChange) {
      int size = -7;
      const uint16_t code = engine.Lookup(word.c_str(), nullptr, &size, f);
      line += " size:" + std::to_string(code) + "/" + std::to_string(size);
      if (code != DICT_OK || size <= 0 || size > 9000) return;
      std::vector<unsigned char> buffer(9100, 0xA5);
      int filled = size + capacityChange;
      const uint16_t fill = engine.Lookup(word.c_str(), buffer.data(), &filled, f);
      line += " fill:" + std::to_string(fill) + "/" + std::to_string(filled) + ":" +
              Hex(buffer.data(), static_cast<size_t>(size) + 8);
    };
    switch (pattern) {
      case 0:  // a size call and a fill call
        lookup(w, flag, 0);
        break;
      case 1: {  // as the component does: existence checks, then the look-up
        int size = 0;
        line += " exists:" + std::to_string(engine.Lookup(w.c_str(), nullptr, &size, 2)) +
                "/" + std::to_string(size);
        const std::string reduced = w.size() > 1 ? w.substr(0, w.size() - 1) : w;
        line += " exists:" +
                std::to_string(engine.Lookup(reduced.c_str(), nullptr, &size, 2)) + "/" +
                std::to_string(size);
        lookup(reduced, flag, 0);
        break;
      }
      case 2:  // a fill call with less room than reported, then more
        lookup(w, flag, -1);
        lookup(w, flag, 5);
        break;
      case 3: {  // a list at the word, walked on and back
        char* current = nullptr;
        list = engine.GetWordList(w.c_str(), &current);
        line += list != nullptr ? " list:" + std::string(current) : " nolist";
        for (int s = 0; s < 4 && list != nullptr; ++s) {
          char* word = nullptr;
          const int ok = engine.NextWord(list, &word);
          line += " n" + std::to_string(ok) + (ok ? std::string(":") + word : "");
        }
        break;
      }
      case 4:  // steps of the list still standing, then a look-up
        for (int s = 0; s < 3 && list != nullptr; ++s) {
          char* word = nullptr;
          const int ok = engine.PrevWord(list, &word);
          line += " p" + std::to_string(ok) + (ok ? std::string(":") + word : "");
        }
        lookup(w, flag, 0);
        break;
      case 6: {  // a look-up refused by its flag, a list elsewhere in
                 // between, and the look-up again with a flag that takes it
        int size = 0;
        line += " refused:" + std::to_string(engine.Lookup(w.c_str(), nullptr, &size, 4));
        const std::string& other = words[random() % words.size()];
        char* current = nullptr;
        list = engine.GetWordList(other.c_str(), &current);
        line += list != nullptr ? " list:" + std::string(current) : " nolist";
        lookup(w, 0, 0);
        break;
      }
      case 7: {  // as the component does for a word that is not held: the
                 // word and the forms made of it are checked, then the word
                 // is looked up after all
        int size = 0;
        line += " exists:" + std::to_string(engine.Lookup(w.c_str(), nullptr, &size, 2));
        const size_t forms = random() % 9;
        for (size_t f = 1; f <= forms && f < w.size(); ++f) {
          const std::string form = w.substr(0, w.size() - f);
          line += " form:" + std::to_string(engine.Lookup(form.c_str(), nullptr, &size, 2)) +
                  "/" + std::to_string(size);
        }
        lookup(w, flag, 0);
        break;
      }
      case 5:  // the list freed, and a look-up of a null word
        if (random() % 4 == 0) {
          line += " free" + std::to_string(engine.FreeWordList(0));
          list = nullptr;
        }
        {
          int size = 3;
          line += " null:" + std::to_string(engine.Lookup(nullptr, nullptr, &size, flag)) +
                  "/" + std::to_string(size);
        }
        lookup(w, flag, 0);
        break;
    }
    t->Add(line);
  }
  t->Add("close " + std::to_string(engine.Close()));
}

void ExpectSameAnswers(const std::string& path, const std::vector<std::string>& words,
                       uint32_t seed) {
  Transcript fast, reference;
  CDictEngine engine;
  CReferenceEngine straightforward;
  RunScript(engine, path, words, seed, &fast);
  RunScript(straightforward, path, words, seed, &reference);
  ASSERT_EQ(fast.lines.size(), reference.lines.size());
  for (size_t i = 0; i < fast.lines.size(); ++i)
    ASSERT_EQ(fast.lines[i], reference.lines[i]) << "call " << i;
}

struct Variant {
  const char* name;
  uint8_t kind;
  bool preamble;
};

class ReferenceTest : public testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    options_.kind = GetParam().kind;
    options_.preamble = GetParam().preamble;
    options_.preambleRecords = 2;
    entries_ = Entries(options_.kind == 1);
    bytes_ = WriteDictBytes(entries_, options_);
    words_ = Words(entries_);
  }
  TempDir dir_;
  WriterOptions options_;
  std::vector<WriterEntry> entries_;
  std::string bytes_;
  std::vector<std::string> words_;
};

TEST_P(ReferenceTest, ASoundFileAnswersAlike) {
  const std::string path = dir_.File("sound.dic");
  WriteBytes(path, bytes_);
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectSameAnswers(path, words_, seed);
  }
}

// Bytes flipped all over the file: in the header, the tables, the
// sub-index, the letter sections and the blocks.
TEST_P(ReferenceTest, FilesWithFlippedBytesAnswerAlike) {
  std::mt19937 random(7);
  std::vector<std::string> some(words_.begin(), words_.begin() + 60);
  for (int variant = 0; variant < 120; ++variant) {
    std::string damaged = bytes_;
    const int flips = 1 + variant % 3;
    std::string where;
    for (int f = 0; f < flips; ++f) {
      // Half the flips in the first 6 KB, where the tables and the
      // sub-index lie.
      const size_t at = variant % 2 == 0 ? random() % std::min<size_t>(6000, damaged.size())
                                         : random() % damaged.size();
      damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
      where += " " + std::to_string(at);
    }
    SCOPED_TRACE("flipped at" + where);
    const std::string path = dir_.File("flipped" + std::to_string(variant) + ".dic");
    WriteBytes(path, damaged);
    ExpectSameAnswers(path, some, static_cast<uint32_t>(variant));
    if (HasFatalFailure()) return;
  }
}

// The file cut at lengths from the header to the last byte.
TEST_P(ReferenceTest, CutFilesAnswerAlike) {
  std::vector<std::string> some(words_.begin(), words_.begin() + 60);
  std::vector<size_t> lengths = {0, 3, 100, 176, 300, 1000, 4000, 4200, 5000};
  for (size_t n = 5000; n < bytes_.size(); n += bytes_.size() / 37) lengths.push_back(n);
  lengths.push_back(bytes_.size() - 1);
  for (size_t n : lengths) {
    if (n > bytes_.size()) continue;
    SCOPED_TRACE("cut to " + std::to_string(n));
    const std::string path = dir_.File("cut" + std::to_string(n) + ".dic");
    WriteBytes(path, bytes_.substr(0, n));
    ExpectSameAnswers(path, some, static_cast<uint32_t>(n));
    if (HasFatalFailure()) return;
  }
}

// The size and fill calls of a word, as one line.
std::string LookupLine(CDictEngineBase& engine, const std::string& word, uint16_t flag) {
  int size = -7;
  const uint16_t code = engine.Lookup(word.c_str(), nullptr, &size, flag);
  std::string line = std::to_string(code) + "/" + std::to_string(size);
  if (code == DICT_OK && size > 0 && size <= 9000) {
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    int filled = size;
    line += " " + std::to_string(engine.Lookup(word.c_str(), buffer.data(), &filled, flag)) +
            ":" + Hex(buffer.data(), buffer.size());
  }
  return line;
}

// Engines on one file share its large blocks: two engines taking turns,
// and threads each with an engine of its own, answer as the reference.
TEST_P(ReferenceTest, EnginesOnOneFileAnswerAlike) {
  const std::string path = dir_.File("shared.dic");
  WriteBytes(path, bytes_);
  CReferenceEngine straightforward;
  ASSERT_EQ(straightforward.Open(path.c_str()), DICT_OK);
  std::vector<std::string> expected;
  for (const std::string& w : words_) expected.push_back(LookupLine(straightforward, w, 0));

  CDictEngine first, second;
  ASSERT_EQ(first.Open(path.c_str()), DICT_OK);
  ASSERT_EQ(second.Open(path.c_str()), DICT_OK);
  for (size_t i = 0; i < words_.size(); ++i) {
    SCOPED_TRACE(words_[i]);
    ASSERT_EQ(LookupLine(i % 2 ? first : second, words_[i], 0), expected[i]);
  }

  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      CDictEngine engine;
      if (engine.Open(path.c_str()) != DICT_OK) {
        ++wrong;
        return;
      }
      for (size_t k = 0; k < words_.size(); ++k) {
        const size_t i = (k * 7 + static_cast<size_t>(t) * 13) % words_.size();
        if (LookupLine(engine, words_[i], 0) != expected[i]) ++wrong;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ReferenceTest,
                         testing::Values(Variant{"kind1", 1, false},
                                         Variant{"kind0", 0, false},
                                         Variant{"kind1Preamble", 1, true}),
                         [](const testing::TestParamInfo<Variant>& i) {
                           return i.param.name;
                         });

}  // namespace
}  // namespace lexora::test

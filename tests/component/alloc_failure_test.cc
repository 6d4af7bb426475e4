// Running out of memory: every allocation of an open, lookups and word-list
// steps is made to fail in turn (once, and from then on), and each call
// must then fail with its result code or give the answer it gives with
// memory to spare; nothing may crash or leak, and the object must work
// again once memory is back. The steps under failure allocate nothing of
// their own: they record into fixed arrays, which are judged afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "component/dictionary.h"
#include "engine/dict_engine.h"
#include "format/format.h"
#include "platform/bstr.h"
#include "tests/component/failing_alloc.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// Past this many allocations a run is taken to make no more of them.
constexpr long kMaxAllocations = 5000;

std::vector<WriterEntry> FixtureEntries() {
  // Several buckets and blocks, so that list steps cross both; a linked
  // entry, so that a lookup reads an extended text.
  std::vector<WriterEntry> entries = {
      Entry("abound", "\x01" "be plentiful"),
      Entry("about", "\x01" "concerning"),
      Entry("abstain", "\x01" "refrain"),
      Entry("ace", "\x01" "a playing card"),
      Entry("cat", "\x01" "a small feline"),
      LinkedEntry("hello", "\x01" "a greeting", "first recorded in 1826"),
      Entry("zebra", "\x01" "a striped horse"),
      Entry("zero", "\x01" "nothing at all"),
  };
  return entries;
}

WriterOptions Kind1() {
  WriterOptions options;
  options.kind = 1;
  return options;
}

// ---------------------------------------------------------------------------
// The engine.

constexpr const char* kLookupWords[] = {"hello", "zebras", "abs", "qqq"};
constexpr size_t kLookups = sizeof(kLookupWords) / sizeof(kLookupWords[0]);
constexpr int kListSteps = 12;  // forward, then as many back
constexpr size_t kRoom = 512;

struct LookupOutcome {
  uint16_t sizeCode = 0;
  int size = 0;
  uint16_t fillCode = 0;
  int filled = 0;
  unsigned char records[kRoom] = {};
};

struct StepOutcome {
  int ok = 0;  // what GetWordList (non-null), NextWord or PrevWord gave
  char word[64] = {};
};

struct EngineRun {
  uint16_t openCode = 0;
  std::array<LookupOutcome, kLookups> lookups;
  StepOutcome listStart;
  std::array<StepOutcome, 2 * kListSteps> steps;
};

void CopyWord(const char* word, StepOutcome* out) {
  if (word != nullptr) std::strncpy(out->word, word, sizeof(out->word) - 1);
}

// Opens the file and runs the lookups and list steps; allocates nothing
// but what the engine does.
void RunEngine(CDictEngine& e, const char* path, EngineRun* run) {
  run->openCode = e.Open(path);
  for (size_t i = 0; i < kLookups; ++i) {
    LookupOutcome& l = run->lookups[i];
    l.sizeCode = e.Lookup(kLookupWords[i], nullptr, &l.size, 0);
    if (l.sizeCode != DICT_OK || l.size <= 0 ||
        l.size > static_cast<int>(kRoom))
      continue;
    l.filled = l.size;
    l.fillCode = e.Lookup(kLookupWords[i], l.records, &l.filled, 0);
  }
  char* current = nullptr;
  WordList** list = e.GetWordList("abound", &current);
  run->listStart.ok = list != nullptr;
  if (list != nullptr) CopyWord(current, &run->listStart);
  for (int i = 0; i < 2 * kListSteps; ++i) {
    char* word = nullptr;
    StepOutcome& s = run->steps[static_cast<size_t>(i)];
    s.ok = i < kListSteps ? e.NextWord(list, &word) : e.PrevWord(list, &word);
    if (s.ok) CopyWord(word, &s);
  }
  e.Close();
}

// Judges a run under failures against one without.
void ExpectSound(const EngineRun& run, const EngineRun& good,
                 const std::vector<std::string>& order) {
  if (run.openCode != DICT_OK) {
    // Nothing of a failed open may answer.
    for (const LookupOutcome& l : run.lookups) EXPECT_NE(l.sizeCode, DICT_OK);
    EXPECT_FALSE(run.listStart.ok);
    for (const StepOutcome& s : run.steps) EXPECT_FALSE(s.ok);
    return;
  }
  for (size_t i = 0; i < kLookups; ++i) {
    SCOPED_TRACE(kLookupWords[i]);
    const LookupOutcome& l = run.lookups[i];
    const LookupOutcome& g = good.lookups[i];
    if (l.sizeCode != DICT_OK) continue;
    EXPECT_EQ(g.sizeCode, DICT_OK);
    EXPECT_EQ(l.size, g.size);
    if (l.fillCode != DICT_OK) continue;
    ASSERT_EQ(l.filled, g.filled);
    EXPECT_EQ(std::memcmp(l.records, g.records, sizeof(l.records)), 0);
  }
  // A step that succeeds moves one word from where the list stood; one
  // that fails moves nothing.
  if (!run.listStart.ok) {
    for (const StepOutcome& s : run.steps) EXPECT_FALSE(s.ok);
    return;
  }
  EXPECT_STREQ(run.listStart.word, good.listStart.word);
  auto at = std::find(order.begin(), order.end(), run.listStart.word);
  ASSERT_NE(at, order.end());
  long position = at - order.begin();
  for (int i = 0; i < 2 * kListSteps; ++i) {
    const StepOutcome& s = run.steps[static_cast<size_t>(i)];
    if (!s.ok) continue;
    position += i < kListSteps ? 1 : -1;
    ASSERT_GE(position, 0);
    ASSERT_LT(position, static_cast<long>(order.size()));
    EXPECT_EQ(s.word, order[static_cast<size_t>(position)]) << "step " << i;
  }
}

class AllocFailureTest : public testing::TestWithParam<FailMode> {
 protected:
  // Makes the allocations of step(object, &run) fail one by one: run n
  // fails allocation n (and, from then on, every later one), on a fresh
  // Object and Run; check(object, run) judges each. Ends with the first
  // run that makes no allocation fail.
  template <typename Object, typename Run, typename Step, typename Check>
  void SweepAllocations(Step step, Check check) {
    long n = 0;
    for (;; ++n) {
      ASSERT_LT(n, kMaxAllocations);
      SCOPED_TRACE("allocation " + std::to_string(n));
      Object object;
      Run run;
      long refused = 0;
      {
        FailingAllocations failing(n, GetParam());
        step(object, &run);
        refused = failing.Refused();
      }
      check(object, run);
      if (refused == 0 || HasFailure()) break;
    }
    // The calls made allocations that failed.
    EXPECT_GT(n, 5);
  }

  TempDir dir_;
};

TEST_P(AllocFailureTest, EngineFailsCleanlyAndRecovers) {
  const std::string path =
      WriteDictFile(dir_, "small.dic", FixtureEntries(), Kind1());
  std::vector<std::string> order;
  for (const WriterEntry& e : FixtureEntries()) order.push_back(e.headWord);

  EngineRun good;
  {
    CDictEngine e;
    RunEngine(e, path.c_str(), &good);
  }
  ASSERT_EQ(good.openCode, DICT_OK);
  ASSERT_EQ(good.lookups[0].fillCode, DICT_OK);
  ASSERT_EQ(good.lookups[1].fillCode, DICT_OK);
  ASSERT_TRUE(good.listStart.ok);

  SweepAllocations<CDictEngine, EngineRun>(
      [&](CDictEngine& e, EngineRun* run) { RunEngine(e, path.c_str(), run); },
      [&](CDictEngine& e, const EngineRun& run) {
        ExpectSound(run, good, order);
        // With memory back, the same engine answers as it should.
        EngineRun again;
        RunEngine(e, path.c_str(), &again);
        ExpectSound(again, good, order);
        EXPECT_EQ(again.openCode, DICT_OK);
        EXPECT_EQ(again.lookups[0].fillCode, DICT_OK);
        EXPECT_TRUE(again.listStart.ok);
      });
}

// ---------------------------------------------------------------------------
// The dictionary object.

struct Call {
  const char16_t* word;  // null: read the three texts
  LONG flag;
};

constexpr Call kCalls[] = {
    {u"hellos", 1}, {nullptr, 0}, {u"ZEBRA", 2},
    {nullptr, 0},   {u"qqq", 1},  {nullptr, 0},
};
constexpr size_t kCallCount = sizeof(kCalls) / sizeof(kCalls[0]);

struct TextOutcome {
  HRESULT hr = S_OK;
  char16_t text[300] = {};
};

struct CallOutcome {
  HRESULT hr = S_OK;  // the lookup's
  std::array<TextOutcome, 3> texts;  // title, phonetic, explain
};

struct ObjectRun {
  HRESULT openHr = S_OK;
  std::array<CallOutcome, kCallCount> calls;
};

void ReadText(HRESULT (CDictionary::*get)(BSTR*), CDictionary& d,
              TextOutcome* out) {
  BSTR s = nullptr;
  out->hr = (d.*get)(&s);
  if (s != nullptr) {
    const size_t n = std::min<size_t>(SysStringLen(s), 299);
    std::memcpy(out->text, s, n * sizeof(char16_t));
    SysFreeString(s);
  }
}

// The BSTRs are made before the run, so that the run allocates nothing but
// what the object does.
void RunObject(CDictionary& d, BSTR path, const std::vector<BSTR>& words,
               ObjectRun* run) {
  run->openHr = d.Open(path);
  for (size_t i = 0; i < kCallCount; ++i) {
    CallOutcome& c = run->calls[i];
    if (kCalls[i].word != nullptr) {
      c.hr = d.Lookup(words[i], kCalls[i].flag);
      continue;
    }
    ReadText(&CDictionary::GetTitle, d, &c.texts[0]);
    ReadText(&CDictionary::GetPhonetic, d, &c.texts[1]);
    ReadText(&CDictionary::GetExplain, d, &c.texts[2]);
  }
  d.Close();
}

bool IsInterfaceResult(HRESULT hr) {
  return hr == S_OK || hr == S_FALSE || hr == E_OUTOFMEMORY;
}

// Judges a run under failures against one without: only the interface's
// results, no word found that is not there, and the texts read always
// those of the last lookup that succeeded.
void ExpectSound(const ObjectRun& run, const ObjectRun& good) {
  EXPECT_TRUE(IsInterfaceResult(run.openHr)) << run.openHr;
  size_t lastFound = kCallCount;
  for (size_t i = 0; i < kCallCount; ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    const CallOutcome& c = run.calls[i];
    if (kCalls[i].word != nullptr) {
      EXPECT_TRUE(IsInterfaceResult(c.hr)) << c.hr;
      if (c.hr == S_OK) {
        EXPECT_EQ(good.calls[i].hr, S_OK);
        lastFound = i;
      }
      continue;
    }
    for (size_t t = 0; t < 3; ++t) {
      const TextOutcome& text = c.texts[t];
      EXPECT_TRUE(text.hr == S_OK || text.hr == E_OUTOFMEMORY) << text.hr;
      if (text.hr != S_OK) continue;
      const std::u16string want =
          lastFound == kCallCount
              ? std::u16string()
              : std::u16string(good.calls[lastFound + 1].texts[t].text);
      EXPECT_EQ(std::u16string(text.text), want) << "text " << t;
    }
  }
}

TEST_P(AllocFailureTest, DictionaryObjectFailsCleanlyAndRecovers) {
  const std::string file =
      WriteDictFile(dir_, "small.dic", FixtureEntries(), Kind1());
  const std::u16string wide(file.begin(), file.end());  // ASCII path
  UniqueBstr path(SysAllocStringLen(
      reinterpret_cast<const OLECHAR*>(wide.data()),
      static_cast<unsigned int>(wide.size())));
  std::array<UniqueBstr, kCallCount> owned;
  std::vector<BSTR> words;
  for (size_t i = 0; i < kCallCount; ++i) {
    if (kCalls[i].word != nullptr)
      *owned[i].put() =
          SysAllocString(reinterpret_cast<const OLECHAR*>(kCalls[i].word));
    words.push_back(owned[i].get());
  }

  ObjectRun good;
  {
    CDictionary d;
    RunObject(d, path.get(), words, &good);
  }
  ASSERT_EQ(good.openHr, S_OK);
  ASSERT_EQ(good.calls[0].hr, S_OK);
  ASSERT_EQ(good.calls[2].hr, S_OK);
  ASSERT_EQ(good.calls[4].hr, S_FALSE);

  SweepAllocations<CDictionary, ObjectRun>(
      [&](CDictionary& d, ObjectRun* run) {
        RunObject(d, path.get(), words, run);
      },
      [&](CDictionary& d, const ObjectRun& run) {
        ExpectSound(run, good);
        // With memory back, the same object opens and answers.
        ObjectRun again;
        RunObject(d, path.get(), words, &again);
        EXPECT_EQ(again.openHr, S_OK);
        for (size_t i = 0; i < kCallCount; ++i) {
          EXPECT_EQ(again.calls[i].hr, good.calls[i].hr) << "call " << i;
          for (size_t t = 0; t < 3; ++t)
            EXPECT_EQ(std::u16string(again.calls[i].texts[t].text),
                      std::u16string(good.calls[i].texts[t].text));
        }
      });
}

INSTANTIATE_TEST_SUITE_P(Modes, AllocFailureTest,
                         testing::Values(FailMode::kOnce,
                                         FailMode::kFromThenOn),
                         [](const testing::TestParamInfo<FailMode>& info) {
                           return info.param == FailMode::kOnce ? "Once"
                                                                : "FromThenOn";
                         });

}  // namespace
}  // namespace lexora::test

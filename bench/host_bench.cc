// Look-ups as a host makes them (Lookup and the three getters, each text a
// new BSTR), Open, a browse walk and threads, each beside its baseline.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/map_baseline.h"
#include "bench/suite.h"
#include "component/dictionary.h"
#include "engine/dict_engine.h"
#include "format/format.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "reader/dict_reader.h"
#include "tests/reference/reference_engine.h"

namespace lexora::bench {
namespace {

// The dictionaries measured: the default one and the one at the format's
// limits, each with its word lists.
enum class Dict { kDefault, kLimits };

const std::string& PathOf(Dict d) {
  return d == Dict::kDefault ? SuitePaths().dict : Limits().path;
}

const std::vector<std::string>& Words(Dict d, const std::string& list) {
  if (d == Dict::kDefault) return WordList(list + ".txt");
  static const std::vector<std::string> none;
  const LimitsDictionary& l = Limits();
  if (list == "stored") return l.words;
  if (list == "crowded") return l.crowded;
  if (list == "miss") return l.misses;
  return none;
}

std::shared_ptr<const MapDictionary::Map> MapOf(Dict d) {
  static std::map<Dict, std::shared_ptr<const MapDictionary::Map>> maps;
  auto& m = maps[d];
  if (!m) m = MapDictionary::Load(PathOf(d));
  return m;
}

BSTR PathBstr(Dict d) {
  const std::u16string wide = lexora::platform::Utf8ToWide(PathOf(d));
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
}

// The object a host would hold: the component, or the map in its place.
std::unique_ptr<CDictionary> OpenComponent(Dict d);

// A host keeps its dictionary open while it looks words up. Google
// Benchmark runs each benchmark several times with a new object each time,
// so one object stays open on each file for the whole run: what the
// file-access library has read stays in memory, as for a host, and each
// run measures look-ups rather than the first reads of the file.
std::map<Dict, std::unique_ptr<CDictionary>>& Kept() {
  static std::map<Dict, std::unique_ptr<CDictionary>> kept;
  return kept;
}
void KeepOpen(Dict d) {
  auto& object = Kept()[d];
  if (!object) object = OpenComponent(d);
}

std::unique_ptr<CDictionary> OpenComponent(Dict d) {
  auto object = std::make_unique<CDictionary>();
  BSTR path = PathBstr(d);
  const HRESULT hr = object->Open(path);
  SysFreeString(path);
  return hr == S_OK ? std::move(object) : nullptr;
}

std::unique_ptr<MapDictionary> OpenMap(Dict d) {
  auto map = MapOf(d);
  return map ? std::make_unique<MapDictionary>(map) : nullptr;
}

// The component over the reference engine: the straightforward path
// (every look-up resolves twice and reads its blocks again, by positional
// reads of the file), to show what the engine's own work saves.
class StraightforwardDictionary : public CDictionary {
 protected:
  CDictEngineBase* CreateEngine() override {
    return new (std::nothrow) CReferenceEngine;
  }
};

template <typename Object>
std::unique_ptr<Object> OpenObject(Dict d);
template <>
std::unique_ptr<StraightforwardDictionary> OpenObject<StraightforwardDictionary>(
    Dict d) {
  auto object = std::make_unique<StraightforwardDictionary>();
  BSTR path = PathBstr(d);
  const HRESULT hr = object->Open(path);
  SysFreeString(path);
  return hr == S_OK ? std::move(object) : nullptr;
}
template <>
std::unique_ptr<CDictionary> OpenObject<CDictionary>(Dict d) {
  KeepOpen(d);
  return OpenComponent(d);
}
template <>
std::unique_ptr<MapDictionary> OpenObject<MapDictionary>(Dict d) {
  return OpenMap(d);
}

// One host look-up: the word, then the three texts.
template <typename Object>
bool HostLookup(Object& object, BSTR word) {
  const bool found = object.Lookup(word, 0) == S_OK;
  BSTR title = nullptr, phonetic = nullptr, explain = nullptr;
  object.GetTitle(&title);
  object.GetPhonetic(&phonetic);
  object.GetExplain(&explain);
  benchmark::DoNotOptimize(title);
  SysFreeString(title);
  SysFreeString(phonetic);
  SysFreeString(explain);
  return found;
}

// Words of a list in turn, each thread from its own place in the list.
template <typename Object>
void HostLoop(benchmark::State& state, Dict d, const char* list) {
  const std::vector<std::string>& words = Words(d, list);
  std::unique_ptr<Object> object = OpenObject<Object>(d);
  if (words.empty() || !object) {
    state.SkipWithError("no words or no dictionary");
    return;
  }
  const BstrList bstrs = d == Dict::kDefault ? BstrList(words)
                                             : BstrList::FromAnsi(words);
  size_t i = static_cast<size_t>(state.thread_index()) * 997 % bstrs.size();
  int64_t found = 0;
  for (auto _ : state) {
    found += HostLookup(*object, bstrs[i]);
    if (++i == bstrs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found"] = benchmark::Counter(
      static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_Host(benchmark::State& state, Dict d, const char* list) {
  HostLoop<CDictionary>(state, d, list);
}
void BM_Map(benchmark::State& state, Dict d, const char* list) {
  HostLoop<MapDictionary>(state, d, list);
}

void BM_Straightforward(benchmark::State& state, Dict d, const char* list) {
  HostLoop<StraightforwardDictionary>(state, d, list);
}
BENCHMARK_CAPTURE(BM_Straightforward, Default_stored, Dict::kDefault, "stored");
BENCHMARK_CAPTURE(BM_Straightforward, Default_crowded, Dict::kDefault, "crowded");

// Registered as BM_Host/Default_stored, BM_Map/Default_stored and so on.
#define HOST_PAIR(dict, list)                                        \
  BENCHMARK_CAPTURE(BM_Host, dict##_##list, Dict::k##dict, #list); \
  BENCHMARK_CAPTURE(BM_Map, dict##_##list, Dict::k##dict, #list)

HOST_PAIR(Default, stored);
HOST_PAIR(Default, case);
HOST_PAIR(Default, irregular);
HOST_PAIR(Default, inflected);
HOST_PAIR(Default, miss);
HOST_PAIR(Default, crowded);
HOST_PAIR(Limits, stored);
HOST_PAIR(Limits, miss);
HOST_PAIR(Limits, crowded);

// Threads, each with an object of its own on the same file (the map: one
// map shared read-only, an object each).
template <typename Object>
void BM_Threads(benchmark::State& state) {
  HostLoop<Object>(state, Dict::kDefault, "stored");
}
BENCHMARK_TEMPLATE(BM_Threads, CDictionary)
    ->ThreadRange(1, 8)->UseRealTime()->MinTime(1.0);
BENCHMARK_TEMPLATE(BM_Threads, MapDictionary)
    ->ThreadRange(1, 8)->UseRealTime()->MinTime(1.0);

// Open: a new object opening the dictionary, and closing it, against a
// bare open of the file with positional reads of its header and tables.
void BM_Open(benchmark::State& state, Dict d) {
  // A first open: no other object holds the file.
  Kept().clear();
  BSTR path = PathBstr(d);
  for (auto _ : state) {
    CDictionary object;
    if (object.Open(path) != S_OK) {
      state.SkipWithError("cannot open");
      break;
    }
    object.Close();
  }
  SysFreeString(path);
}
BENCHMARK_CAPTURE(BM_Open, Default, Dict::kDefault);
BENCHMARK_CAPTURE(BM_Open, Limits, Dict::kLimits);

void BM_BareOpen(benchmark::State& state, Dict d) {
  const std::string& path = PathOf(d);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    unsigned char header[DICT_HEADER_SIZE];
    unsigned char tables[DICT_LETTER_SIZES_BYTES + DICT_BUCKET_TABLE_BYTES +
                         DICT_BUCKET_SIZES_BYTES];
    if (fd < 0 || ::pread(fd, header, sizeof(header), 0) != sizeof(header)) {
      state.SkipWithError("cannot read");
      break;
    }
    const off_t body = DecodeFixed16(header + DICT_HDR_BODY_OFFSET);
    benchmark::DoNotOptimize(::pread(fd, tables, sizeof(tables), body));
    ::close(fd);
  }
}
BENCHMARK_CAPTURE(BM_BareOpen, Default, Dict::kDefault);
BENCHMARK_CAPTURE(BM_BareOpen, Limits, Dict::kLimits);

// A browse walk: the list at a word, then 20 steps forward and 20 back,
// against the same walk over the head words in a sorted array.
constexpr int kWalkSteps = 20;

void BM_Browse(benchmark::State& state) {
  const std::vector<std::string>& words = WordList("stored.txt");
  CDictEngine engine;
  if (words.empty() || engine.Open(SuitePaths().dict.c_str()) != DICT_OK) {
    state.SkipWithError("no words or no dictionary");
    return;
  }
  // The engine takes the dictionary's own bytes.
  std::vector<std::string> ansi;
  for (const std::string& w : words) {
    const std::u16string wide = lexora::platform::Utf8ToWide(w);
    ansi.push_back(lexora::platform::WideToAnsi(wide.data(), wide.size()));
  }
  size_t i = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    char* current = nullptr;
    ::WordList** list = engine.GetWordList(ansi[i].c_str(), &current);
    if (list != nullptr) {
      for (int s = 0; s < kWalkSteps; ++s) steps += engine.NextWord(list, &current);
      for (int s = 0; s < kWalkSteps; ++s) steps += engine.PrevWord(list, &current);
      benchmark::DoNotOptimize(current);
    }
    if (++i == ansi.size()) i = 0;
  }
  state.counters["steps"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Browse);

void BM_BrowseBaseline(benchmark::State& state) {
  const std::vector<std::string>& words = WordList("stored.txt");
  DictContents contents;
  std::string error;
  if (words.empty() ||
      !ReadDictionaryFile(SuitePaths().dict, &contents, &error)) {
    state.SkipWithError("no words or no dictionary");
    return;
  }
  // The head words in the dictionary's order, and their folded forms to
  // search.
  std::vector<std::string> heads, folded;
  for (const WriterEntry& e : contents.entries) {
    heads.push_back(e.headWord);
    std::string f = e.headWord;
    for (char& c : f) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
    folded.push_back(std::move(f));
  }
  std::vector<std::string> queries;
  for (const std::string& w : words) {
    std::string f = w;
    for (char& c : f) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
    queries.push_back(std::move(f));
  }
  size_t i = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    size_t at = static_cast<size_t>(
        std::lower_bound(folded.begin(), folded.end(), queries[i]) -
        folded.begin());
    const char* current = at < heads.size() ? heads[at].c_str() : nullptr;
    for (int s = 0; s < kWalkSteps && at + 1 < heads.size(); ++s, ++steps)
      current = heads[++at].c_str();
    for (int s = 0; s < kWalkSteps && at > 0; ++s, ++steps)
      current = heads[--at].c_str();
    benchmark::DoNotOptimize(current);
    if (++i == queries.size()) i = 0;
  }
  state.counters["steps"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BrowseBaseline);

}  // namespace
}  // namespace lexora::bench

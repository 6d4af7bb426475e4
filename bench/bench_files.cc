#include "bench/bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "writer/dict_writer.h"

namespace lexora::bench {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    path_ = fs::temp_directory_path() /
            ("lexora-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path path_;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

BenchDictionary Make(int count) {
  std::mt19937 random(12345);
  std::set<std::string> seen;
  std::vector<WriterEntry> entries;
  BenchDictionary d;
  while (static_cast<int>(entries.size()) < count) {
    const int n = 3 + static_cast<int>(random() % 8);
    std::string w;
    for (int i = 0; i < n; ++i) w.push_back(static_cast<char>('a' + random() % 26));
    if (!seen.insert(w).second) continue;
    WriterEntry e;
    e.headWord = w;
    e.text = "\x01" + std::string(39, 't');
    if (entries.size() % 4 == 0) {
      e.hasExtended = true;
      e.extended = std::string(60, 'x');
    }
    entries.push_back(e);
    d.words.push_back(w);
  }
  WriterOptions options;
  options.kind = 1;
  std::string bytes;
  WriterError error;
  if (!WriteDictionary(entries, options, &bytes, &error)) {
    std::fprintf(stderr, "writer: %s\n", error.message.c_str());
    std::abort();
  }
  d.path = (TheFolder().path_ / ("bench-" + std::to_string(count) + ".dic")).string();
  std::string message;
  if (!WriteFileAtomically(d.path, bytes, &message)) {
    std::fprintf(stderr, "cannot write %s: %s\n", d.path.c_str(), message.c_str());
    std::abort();
  }
  return d;
}

}  // namespace

const BenchDictionary& Dictionary(int count) {
  static std::map<int, std::unique_ptr<BenchDictionary>> made;
  auto& slot = made[count];
  if (!slot) slot = std::make_unique<BenchDictionary>(Make(count));
  return *slot;
}

}  // namespace lexora::bench

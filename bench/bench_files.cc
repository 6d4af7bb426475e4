#include "bench/bench_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "format/format.h"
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

std::string Write(const std::vector<WriterEntry>& entries,
                  const std::string& name) {
  WriterOptions options;
  options.kind = DICT_KIND_LETTER_SECTIONS;
  options.codePage = 1252;
  std::string bytes;
  WriterError error;
  if (!WriteDictionary(entries, options, &bytes, &error)) {
    std::fprintf(stderr, "writer: %s (entry %ld)\n", error.message.c_str(),
                 error.entry);
    std::abort();
  }
  const std::string path = (TheFolder().path_ / name).string();
  std::string message;
  if (!WriteFileAtomically(path, bytes, &message)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                 message.c_str());
    std::abort();
  }
  return path;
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
  d.path = Write(entries, "bench-" + std::to_string(count) + ".dic");
  return d;
}

// The bytes an entry takes in its block: the length prefix (one byte up
// to a content of 254 bytes, two above) and the content (head-word length
// byte, head word, text; a link adds three bytes).
size_t EntryBytes(const WriterEntry& e) {
  const size_t content = 1 + e.headWord.size() + e.text.size() +
                         (e.hasExtended ? DICT_LINK_SIZE : 0);
  return content + (content <= static_cast<size_t>(DICT_LONG_LENGTH_BASE) ? 1 : 2);
}

std::string Letters(std::mt19937& random, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + random() % 26));
  return s;
}

// A plain entry text: a part-of-speech marker and words.
std::string Text(std::mt19937& random, int n) {
  std::string s = "\x01";
  while (static_cast<int>(s.size()) < n) {
    s += Letters(random, 2 + static_cast<int>(random() % 7));
    s.push_back(' ');
  }
  s.resize(static_cast<size_t>(n));
  return s;
}

// A word whose WordKey is key (four characters, blank for "no letter").
// tail follows; it begins with a letter only where the fourth key
// character is one.
std::string WordOfKey(const char key[4], const std::string& tail) {
  std::string w(key, 2);
  if (key[2] == ' ') {
    if (key[3] == ' ') return w + (tail.empty() ? "" : "12" + tail);
    return w + "-" + key[3] + tail;
  }
  w.push_back(key[2]);
  if (key[3] == ' ') return w + (tail.empty() ? "" : "-" + tail);
  return w + key[3] + tail;
}

// Adds entries of key to entries until its block holds exactly
// DICT_MAX_BLOCK bytes. small: thousands of short head words; otherwise a
// few hundred entries of about 400 bytes.
void FillBlock(const char key[4], bool small, std::mt19937& random,
               std::vector<WriterEntry>* entries,
               std::vector<std::string>* words) {
  size_t left = DICT_MAX_BLOCK;
  int serial = 0;
  auto add = [&](size_t contentBytes) {
    WriterEntry e;
    // The serial keeps head words distinct; the letters make them varied.
    e.headWord = WordOfKey(key, "") + " " + Letters(random, small ? 4 : 8) +
                 std::to_string(serial++);
    const size_t fixed = 1 + e.headWord.size();
    e.text = Text(random, static_cast<int>(contentBytes - fixed));
    left -= EntryBytes(e);
    words->push_back(e.headWord);
    entries->push_back(std::move(e));
  };
  while (left > 700) add(small ? 24 + random() % 6 : 380 + random() % 40);
  while (left > 0) {
    if (left <= 1 + static_cast<size_t>(DICT_LONG_LENGTH_BASE)) {
      add(left - 1);  // one-byte prefix
    } else if (left >= 2 + 255 && left - 2 <= DICT_MAX_ENTRY_CONTENT) {
      add(left - 2);  // two-byte prefix
    } else {
      add(100);
    }
  }
}

LimitsDictionary MakeLimits() {
  std::mt19937 random(4242);
  std::vector<WriterEntry> entries;
  LimitsDictionary d;
  std::vector<std::string> all;

  // 65,535 keys: 97 key pairs in each of the first 639 buckets, 96 in the
  // other 37, spread over the 729 pairs of blank and a-z.
  const char pairChars[] = " abcdefghijklmnopqrstuvwxyz";
  int keys = 0;
  std::vector<std::string> crowdedKeys;
  for (int b = 0; b < DICT_BUCKETS; ++b) {
    const int perBucket = b < 639 ? 97 : 96;
    bool crowdedHere = false;
    for (int i = 0; i < perBucket; ++i) {
      const int pair = (i * 7 + b) % 729;
      const char key[4] = {static_cast<char>('a' + b / 26),
                           static_cast<char>('a' + b % 26), pairChars[pair / 27],
                           pairChars[pair % 27]};
      ++keys;
      // Three crowded keys, in buckets far apart: the first key of four
      // letters in each.
      if ((b == 162 || b == 318 || b == 480) && !crowdedHere && key[2] != ' ' &&
          key[3] != ' ') {
        crowdedHere = true;
        crowdedKeys.emplace_back(key, 4);
        continue;
      }
      const int n = 1 + (random() % 3 == 0 ? 1 : 0);
      for (int k = 0; k < n; ++k) {
        WriterEntry e;
        e.headWord = WordOfKey(key, k == 0 ? "" : Letters(random, 3));
        e.text = Text(random, 20 + static_cast<int>(random() % 40));
        all.push_back(e.headWord);
        entries.push_back(std::move(e));
      }
    }
  }
  if (keys != 65535) std::abort();
  for (size_t c = 0; c < crowdedKeys.size(); ++c) {
    std::vector<std::string> words;
    FillBlock(crowdedKeys[c].data(), c == 0, random, &entries, &words);
    if (c == 0) d.crowded = words;
    all.insert(all.end(), words.begin(), words.end());
  }

  // Letter sections of exactly 65,535 bytes: fifteen texts of 4,095 bytes
  // and one of 4,094, each with its NUL, linked from the first entries of
  // the letter.
  for (int letter = 0; letter < DICT_LETTERS; ++letter) {
    int linked = 0;
    for (WriterEntry& e : entries) {
      if (linked == 16) break;
      if (e.headWord[0] != 'a' + letter || e.hasExtended) continue;
      e.hasExtended = true;
      e.extended = Letters(random, linked < 15 ? 4095 : 4094);
      ++linked;
    }
  }

  std::shuffle(all.begin(), all.end(), random);
  d.words.assign(all.begin(), all.begin() + 5000);
  std::set<std::string> stored(all.begin(), all.end());
  for (const std::string& w : d.words) {
    // No suffix rule ends in "qx", so the component tries every rule and
    // finds nothing.
    const std::string miss = w + "qx";
    if (stored.count(miss) == 0) d.misses.push_back(miss);
  }
  d.path = Write(entries, "limits.dic");
  return d;
}

}  // namespace

const BenchDictionary& Dictionary(int count) {
  static std::map<int, std::unique_ptr<BenchDictionary>> made;
  auto& slot = made[count];
  if (!slot) slot = std::make_unique<BenchDictionary>(Make(count));
  return *slot;
}

const LimitsDictionary& Limits() {
  static const LimitsDictionary made = MakeLimits();
  return made;
}

const std::vector<std::string>& WordList(const std::string& name) {
  static std::map<std::string, std::vector<std::string>> lists;
  auto it = lists.find(name);
  if (it != lists.end()) return it->second;
  std::vector<std::string>& list = lists[name];
  std::ifstream in(SuitePaths().words + "/" + name);
  std::string line;
  while (std::getline(in, line)) list.push_back(line);
  return list;
}

Paths& SuitePaths() {
  static Paths paths;
  return paths;
}

}  // namespace lexora::bench

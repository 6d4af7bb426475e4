// Converts a dictionary in dictd's format (an .index of "word TAB offset
// TAB length" lines, offsets and lengths in dictd's base 64, and a .dict or
// gzip-compressed .dict.dz body) into a StarDict dictionary (.ifo, .idx,
// .dict), so that sdcv can serve the same data in the benchmark suite.
//
//   dictd_to_stardict INDEX DICT OUTDIR NAME
//
// The entries that describe the database itself (head words beginning with
// "00-database" or "00database") are left out. The .idx is sorted as
// StarDict readers search it: ASCII case folded first, then byte order.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string word;
  uint64_t offset = 0;
  uint64_t length = 0;
};

// dictd's base 64: A-Z a-z 0-9 + /, most significant digit first.
bool DecodeB64(const std::string& s, uint64_t* value) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint64_t v = 0;
  if (s.empty() || s.size() > 10) return false;
  for (char c : s) {
    const char* at = std::strchr(kDigits, c);
    if (c == '\0' || at == nullptr) return false;
    v = v * 64 + static_cast<uint64_t>(at - kDigits);
  }
  *value = v;
  return true;
}

bool ReadBody(const std::string& path, std::string* out) {
  gzFile in = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (in == nullptr) return false;
  char buf[1 << 16];
  int n;
  while ((n = gzread(in, buf, sizeof(buf))) > 0)
    out->append(buf, static_cast<size_t>(n));
  const bool ok = n == 0;
  gzclose(in);
  return ok;
}

int FoldedCompare(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void PutBigEndian32(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v >> 24));
  out->push_back(static_cast<char>(v >> 16));
  out->push_back(static_cast<char>(v >> 8));
  out->push_back(static_cast<char>(v));
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: dictd_to_stardict INDEX DICT OUTDIR NAME\n");
    return 2;
  }
  const std::string indexPath = argv[1], dictPath = argv[2], outDir = argv[3],
                    name = argv[4];
  std::string body;
  if (!ReadBody(dictPath, &body)) {
    std::fprintf(stderr, "dictd_to_stardict: cannot read %s\n", argv[2]);
    return 2;
  }
  std::ifstream index(indexPath);
  if (!index) {
    std::fprintf(stderr, "dictd_to_stardict: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<Entry> entries;
  std::string line;
  long lineNumber = 0;
  while (std::getline(index, line)) {
    ++lineNumber;
    std::istringstream fields(line);
    Entry e;
    std::string offset, length;
    if (!std::getline(fields, e.word, '\t') ||
        !std::getline(fields, offset, '\t') ||
        !std::getline(fields, length, '\t') || !DecodeB64(offset, &e.offset) ||
        !DecodeB64(length, &e.length) || e.offset + e.length > body.size()) {
      std::fprintf(stderr, "dictd_to_stardict: %s:%ld: not an index line\n",
                   argv[1], lineNumber);
      return 2;
    }
    if (e.word.rfind("00-database", 0) == 0 || e.word.rfind("00database", 0) == 0)
      continue;
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) {
                     const int c = FoldedCompare(a.word, b.word);
                     return c != 0 ? c < 0 : a.word < b.word;
                   });

  std::string dict, idx;
  for (const Entry& e : entries) {
    if (dict.size() + e.length > UINT32_MAX) {
      std::fprintf(stderr, "dictd_to_stardict: the body is over 4 GB\n");
      return 2;
    }
    idx += e.word;
    idx.push_back('\0');
    PutBigEndian32(&idx, static_cast<uint32_t>(dict.size()));
    PutBigEndian32(&idx, static_cast<uint32_t>(e.length));
    dict.append(body, e.offset, e.length);
  }
  std::ostringstream ifo;
  ifo << "StarDict's dict ifo file\n"
      << "version=2.4.2\n"
      << "wordcount=" << entries.size() << "\n"
      << "idxfilesize=" << idx.size() << "\n"
      << "bookname=" << name << "\n"
      << "sametypesequence=m\n";
  const std::string base = outDir + "/" + name;
  if (!WriteFile(base + ".dict", dict) || !WriteFile(base + ".idx", idx) ||
      !WriteFile(base + ".ifo", ifo.str())) {
    std::fprintf(stderr, "dictd_to_stardict: cannot write %s.*\n", base.c_str());
    return 2;
  }
  std::printf("%zu entries\n", entries.size());
  return 0;
}

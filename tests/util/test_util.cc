/*
 * Implements the test helpers: a self-removing temporary folder, whole-file byte reads and writes,
 * a sorted folder listing, dictionary bytes from WriteDictionary, and byte escaping for messages.
 * WriteDictFile chains WriteDictBytes into WriteBytes at a path inside a TempDir. Failures are
 * reported as gtest failures, not returned.
 */
#include "tests/util/test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lexora::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // The counter is shared by every TempDir in the process. A failed create_directory (such as an
  // existing name) moves on to the next counter value, and the loop ends only once a folder has
  // been made.
  static std::atomic<unsigned> counter{0};
  const auto stamp =
      std::chrono::steady_clock::now().time_since_epoch().count();
  for (;;) {
    fs::path p = fs::temp_directory_path() /
                 ("lexora-test-" + std::to_string(stamp) + "-" +
                  std::to_string(counter++));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = p.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const {
  return (fs::path(path_) / name).string();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A fatal assertion here returns from WriteBytes only, so the caller keeps running after it.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened gives an empty string.
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.push_back(e.path().lexically_relative(folder).generic_string());
  // Sorting makes the list independent of the directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string WriteDictBytes(const std::vector<WriterEntry>& entries,
                           const WriterOptions& options) {
  std::string bytes;
  WriterError error;
  bool ok = WriteDictionary(entries, options, &bytes, &error);
  // A refusal fails the test but still returns whatever bytes the writer left.
  EXPECT_TRUE(ok) << "writer refused entry " << error.entry << ": "
                  << error.message;
  return bytes;
}

std::string WriteDictFile(const TempDir& dir, const std::string& name,
                          const std::vector<WriterEntry>& entries,
                          const WriterOptions& options) {
  std::string path = dir.File(name);
  WriteBytes(path, WriteDictBytes(entries, options));
  return path;
}

std::string EscapeBytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash itself is escaped, so a literal "\x41" in the input cannot be confused with an
    // escaped byte. For example, byte 0x0A becomes "\x0a" and '\' becomes "\x5c".
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

std::string ShowEntry(const WriterEntry& e) {
  // The third part depends only on hasExtended, so a flagged entry with empty extended text still
  // ends in " | ".
  return EscapeBytes(e.headWord) + " | " + EscapeBytes(e.text) +
         (e.hasExtended ? " | " + EscapeBytes(e.extended) : "");
}

}  // namespace lexora::test

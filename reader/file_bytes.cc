/*
 * Reads a whole regular file into memory within a byte bound, and for text also within a
 * line-length bound. ReadWholeFile and ReadTextFile open the file through OpenRegularFile and
 * refuse it at once when the size it had on opening is over the bound. Otherwise they pass that
 * size to ReadWithin as a hint for reserving memory. ReadTextStream passes no hint. ReadWithin
 * reads in chunks, checks the bound against the bytes actually read, and scans only the newly
 * added bytes for line feeds.
 */
#include "reader/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "format/format.h"

namespace lexora {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One read's buffer, which lives on ReadWithin's stack.
constexpr size_t kChunk = 65536;

std::string TooLarge(const TextLimits& limits) {
  return "larger than " + std::to_string(limits.maxBytes) + " bytes";
}

std::string TooLargeForADictionary() {
  return "larger than any dictionary file can be (" +
         std::to_string(DICT_MAX_FILE_SIZE) + " bytes)";
}

// Reads f to its end into *bytes within limits (maxLineBytes 0: lines are
// not looked at), as ReadTextFile says; tooLarge is the reason given for a
// file over limits.maxBytes.
bool ReadWithin(std::FILE* f, const TextLimits& limits, uint64_t sizeHint,
                const std::string& tooLarge, std::string* bytes,
                size_t* longLine, std::string* error) {
  bytes->clear();
  if (longLine) *longLine = 0;
  // A hint over the bound would be refused later anyway, so nothing is reserved for it. A stream's
  // hint of 0 reserves nothing.
  if (sizeHint > 0 && sizeHint <= limits.maxBytes) bytes->reserve(sizeHint);
  size_t lineNo = 1;
  size_t lineStart = 0;  // where the line being read begins in *bytes
  char chunk[kChunk];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, f);
    if (n == 0) break;
    // A file that grew after it was opened still stops here. With maxBytes 100 and 90 bytes held,
    // a 20-byte chunk gives 110 and so fails.
    if (bytes->size() + n > limits.maxBytes) {
      *error = tooLarge;
      return false;
    }
    size_t at = bytes->size();
    bytes->append(chunk, n);
    if (limits.maxLineBytes == 0) continue;
    // Only the bytes from at onward are new. A line that spans chunks is measured from lineStart,
    // which stays where it was across reads.
    for (;;) {
      const char* start = bytes->data() + at;
      const void* lf = std::memchr(start, '\n', bytes->size() - at);
      const size_t end = lf ? at + (static_cast<const char*>(lf) - start)
                            : bytes->size();
      // With maxLineBytes 10, a line that is 12 bytes long trips this test as soon as 11 of its
      // bytes are held, even before its line feed arrives.
      if (end - lineStart > limits.maxLineBytes) {
        // Keeps the earlier lines with their line feeds, drops the long line's bytes, and leaves
        // the rest of the file unread.
        bytes->resize(lineStart);
        *longLine = lineNo;
        return true;
      }
      if (!lf) break;
      ++lineNo;
      at = lineStart = end + 1;
    }
  }
  // A read of 0 means either the end or an error, and ferror tells them apart.
  if (std::ferror(f) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes,
                   std::string* error) {
  uint64_t size = 0;
  File f(OpenRegularFile(path, &size, error));
  if (!f) return false;
  constexpr TextLimits kDictionary = {DICT_MAX_FILE_SIZE, 0};
  if (size > kDictionary.maxBytes) {
    *error = TooLargeForADictionary();
    return false;
  }
  return ReadWithin(f.get(), kDictionary, size, TooLargeForADictionary(),
                    bytes, nullptr, error);
}

bool ReadTextFile(const std::string& path, const TextLimits& limits,
                  std::string* bytes, size_t* longLine, std::string* error) {
  uint64_t size = 0;
  File f(OpenRegularFile(path, &size, error));
  if (!f) return false;
  if (size > limits.maxBytes) {
    *error = TooLarge(limits);
    return false;
  }
  return ReadWithin(f.get(), limits, size, TooLarge(limits), bytes, longLine,
                    error);
}

bool ReadTextStream(std::FILE* f, const TextLimits& limits, std::string* bytes,
                    size_t* longLine, std::string* error) {
  return ReadWithin(f, limits, 0, TooLarge(limits), bytes, longLine, error);
}

}  // namespace lexora

/*
 * Explains why a dictionary file cannot be opened by checking in turn that a path is given and
 * that it names a regular file fopen can open. It then checks that the file is long enough for its
 * preamble, header and index tables. Each failed check returns a sentence, with the file's size
 * where length is at issue; an empty string means every check passed.
 */
#include "tools/open_failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "format/format.h"
#include "format/format_decode.h"

namespace lexora::tools {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Common errno values get short wording; any other falls back to strerror.
std::string SystemReason(int error) {
  switch (error) {
    case ENOENT: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case ENOTDIR: return "a folder in its path is a file";
    case ENAMETOOLONG: return "its name is too long";
    default: return std::strerror(error);
  }
}

std::string N(uint64_t v) { return std::to_string(v); }

// Reads n bytes at offset; false when fewer come.
bool ReadAt(std::FILE* f, uint64_t offset, unsigned char* dest, size_t n) {
  // Offsets above INT32_MAX count as a failed read, so the cast to long for fseek always fits.
  return offset <= static_cast<uint64_t>(INT32_MAX) &&
         std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(dest, 1, n, f) == n;
}

}  // namespace

std::string WhyDictionaryCannotBeOpened(const std::string& path) {
  if (path.empty()) return "no file is named";
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return SystemReason(errno);
  if (S_ISDIR(status.st_mode)) return "it is a folder";
  if (!S_ISREG(status.st_mode))
    return "it is not a regular file (a device, a pipe or a socket)";
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return SystemReason(errno);
  const uint64_t size = static_cast<uint64_t>(status.st_size);
  const std::string bytes = " (the file holds " + N(size) + " bytes)";

  // The preamble, when the file begins with one, and the header after it.
  unsigned char magic[4];
  if (!ReadAt(file.get(), 0, magic, sizeof(magic)))
    return "not a dictionary: too short for a header" + bytes;
  uint64_t base = 0;
  // In a file that begins with the preamble magic, the header follows the preamble and its
  // records. base is the preamble size plus one record size for each record the preamble counts.
  if (DecodeFixed32(magic) == DICT_PREAMBLE_MAGIC) {
    unsigned char preamble[DICT_PREAMBLE_SIZE];
    if (!ReadAt(file.get(), 0, preamble, sizeof(preamble)))
      return "not a dictionary: it begins with an \"EDAT\" preamble of " +
             N(DICT_PREAMBLE_SIZE) + " bytes but ends within it" + bytes;
    // The record count is 16 bits, widened before the multiplication.
    base = DICT_PREAMBLE_SIZE +
           DICT_PREAMBLE_RECORD_SIZE *
               uint64_t{DecodeFixed16(preamble + DICT_PREAMBLE_COUNT_OFFSET)};
  }
  unsigned char header[DICT_HEADER_SIZE];
  if (!ReadAt(file.get(), base, header, sizeof(header)))
    return "not a dictionary: the " + N(DICT_HEADER_SIZE) +
           "-byte header at byte " + N(base) + " runs past the end" + bytes;

  // The index tables at the start of the body: the letter sizes of a
  // kind-1 file, the bucket table whole, and at least a byte of the
  // bucket sizes.
  const uint16_t bodyOffset = DecodeFixed16(header + DICT_HDR_BODY_OFFSET);
  const uint64_t bodyStart = base + bodyOffset;
  // body is clamped to 0 when the body would start past the end; the next check reports that case.
  const uint64_t body = size > bodyStart ? size - bodyStart : 0;
  const uint64_t tables = engine::BodyTablesStart(header);
  const uint64_t needed = tables + DICT_BUCKET_TABLE_BYTES;
  if (bodyStart >= size)
    return "not a dictionary: its header (BodyOffset " + N(bodyOffset) +
           ") puts the body at byte " + N(bodyStart) +
           ", at or past the end" + bytes;
  // The body must be longer than the tables, so at least one byte of the bucket sizes follows
  // them.
  if (body <= needed)
    return "not a dictionary: its index tables run past the end: the body "
           "from byte " + N(bodyStart) + " holds " + N(body) +
           " bytes, and the tables of a kind-" + N(header[DICT_HDR_KIND]) +
           " header need more than " + N(needed);
  // Empty means the checks found nothing wrong.
  return "";
}

}  // namespace lexora::tools

/*
 * Turns an OpenFailure record into the reason a person reads. Most steps map to a fixed phrase,
 * and system errors go through SystemReason. The short-file cases append the file's size and the
 * offsets they failed at. For kTables, the body's size is compared with what the tables need: too
 * small reads as "not a dictionary", and otherwise the read itself is blamed.
 */
#include "engine/open_failure.h"

#include <cerrno>
#include <cstring>

#include "format/format.h"

namespace lexora::engine {

namespace {

// Common errno values get short phrases of their own; any other value falls back to the C
// library's strerror text.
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

}  // namespace

std::string DescribeOpenFailure(const OpenFailure& f) {
  // Built before the switch although only the short-file and table cases append it.
  const std::string bytes = " (the file holds " + N(f.fileSize) + " bytes)";
  switch (f.step) {
    case OpenStep::kNone:
      return "";
    case OpenStep::kNoPath:
      return "no file is named";
    case OpenStep::kNoMemory:
      return "out of memory";
    case OpenStep::kSystem:
      return SystemReason(f.error);
    case OpenStep::kFolder:
      return "it is a folder";
    case OpenStep::kNotRegular:
      return "it is not a regular file (a device, a pipe or a socket)";
    case OpenStep::kShortMagic:
      return "not a dictionary: too short for a header" + bytes;
    case OpenStep::kShortPreamble:
      return "not a dictionary: it begins with an \"EDAT\" preamble of " +
             N(DICT_PREAMBLE_SIZE) + " bytes but ends within it" + bytes;
    case OpenStep::kShortHeader:
      return "not a dictionary: the " + N(DICT_HEADER_SIZE) +
             "-byte header at byte " + N(f.base) + " runs past the end" +
             bytes;
    case OpenStep::kBody:
      return "its body cannot be opened for reading";
    case OpenStep::kTables:
      break;
  }
  // The index tables: the letter sizes of a kind-1 file, the bucket table
  // whole, and at least a byte of the bucket sizes.
  const uint64_t bodyStart = uint64_t{f.base} + f.bodyOffset;
  // Clamped at 0 so that a body start past the end cannot wrap the unsigned subtraction.
  const uint64_t body = f.fileSize > bodyStart ? f.fileSize - bodyStart : 0;
  // Widened to 64 bits so that the sum cannot overflow.
  const uint64_t needed = uint64_t{f.tablesStart} + DICT_BUCKET_TABLE_BYTES;
  if (bodyStart >= f.fileSize)
    return "not a dictionary: its header (BodyOffset " + N(f.bodyOffset) +
           ") puts the body at byte " + N(bodyStart) +
           ", at or past the end" + bytes;
  // Example: fileSize 1000, base 0 and bodyOffset 64 give a body of 936. With needed 936 or more,
  // this reports the tables as running past the end.
  if (body <= needed)
    return "not a dictionary: its index tables run past the end: the body "
           "from byte " + N(bodyStart) + " holds " + N(body) +
           " bytes, and the tables of a kind-" + N(f.kind) +
           " header need more than " + N(needed);
  // Reached only when the body is large enough, so the read itself failed.
  return "its index tables cannot be read" + bytes;
}

}  // namespace lexora::engine

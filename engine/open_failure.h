// Why an engine's Open failed: the check or the read that stopped it, and
// the figures that show why. Open returns its result codes as it always
// has; this is kept beside them for whoever tells the reason to a person.
#ifndef LEXORA_ENGINE_OPEN_FAILURE_H_
#define LEXORA_ENGINE_OPEN_FAILURE_H_

#include <cstdint>
#include <string>

namespace lexora::engine {

enum class OpenStep : uint8_t {
  kNone,           // no Open failed (none was made, or the last succeeded)
  kNoPath,         // a null or empty path
  kNoMemory,       // the block buffer or a table could not be had
  kSystem,         // the file could not be looked at or opened: see error
  kFolder,         // the path names a folder
  kNotRegular,     // a device, a pipe or a socket
  kShortMagic,     // fewer bytes than a header's first four
  kShortPreamble,  // an "EDAT" preamble that the file ends within
  kShortHeader,    // the header runs past the end of the file
  kBody,           // the file-access library would not open the body
  kTables,         // a read of the index tables at the body's start failed
};

struct OpenFailure {
  OpenStep step = OpenStep::kNone;
  int error = 0;             // errno of the call that failed (kSystem)
  uint64_t fileSize = 0;     // from kShortMagic on
  uint32_t base = 0;         // the header's file offset, from kShortHeader
  uint16_t bodyOffset = 0;   // the header's fields, from kBody on
  uint8_t kind = 0;
  uint32_t tablesStart = 0;  // logical offset of the bucket table (kTables)
};

// The reason in words, as a person reads it after "cannot open X: ":
// "no such file", "it is a folder", "not a dictionary: " and the check it
// fails with its figures, and so on. "" for kNone.
std::string DescribeOpenFailure(const OpenFailure& f);

}  // namespace lexora::engine

#endif  // LEXORA_ENGINE_OPEN_FAILURE_H_

// Writes a dictionary file from a list of entries.
//
// Entries are grouped by WordKey: the first two key characters choose the
// bucket, the last two the block, and every entry of one key lands in one
// block. Within a block the entries are sorted by head word, byte by byte
// with A-Z folded to a-z; the sort is stable, so entries that compare equal
// keep the order in which they were given. The output depends on nothing
// but the entries and the options.
#ifndef LEXORA_WRITER_DICT_WRITER_H_
#define LEXORA_WRITER_DICT_WRITER_H_

#include <string>
#include <vector>

#include "format/dict_contents.h"

namespace lexora {

struct WriterError {
  // Index into the entry list of the entry at fault, or -1 when the fault
  // belongs to no single entry (a letter section that overflows names the
  // entry whose text made it overflow).
  long entry = -1;
  std::string message;  // plain words: what cannot be stored and why
};

// Builds the file bytes into *out. Returns false and fills *error when the
// entries cannot be stored: a head word over 255 bytes or holding a NUL, a
// content over 509 bytes, a block that would reach 131072 bytes, an
// extended text over 4095 bytes or holding a NUL, a letter section over
// 65535 bytes, an extended text (even an empty one) in a kind other than 1
// or behind a head word that does not begin with a letter, a plain text
// that begins with byte 30 or 31, more than 65535 distinct keys, a file
// over 4 GB.
// On failure *out is left as it was.
bool WriteDictionary(const std::vector<WriterEntry>& entries,
                     const WriterOptions& options, std::string* out,
                     WriterError* error);

// Writes the bytes to path through a temporary file in the same folder and
// a rename, so that path never holds a half-written file. The temporary
// file is made as TemporaryFile (writer/file_io.h) says: under a name no
// one can foresee, never through a link, and not left behind by a run that
// is stopped. A file that is
// replaced keeps its permissions. A symbolic link is followed: the file it
// points at is replaced and the link stays. Something that is not a plain
// file (a device such as /dev/null, a pipe, standard output named as
// /dev/stdout) is written into as it is, without a temporary file, and is
// never replaced. False, with the reason in *error, when path is a folder,
// a link into a folder that does not exist, or when a write fails.
bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error);

}  // namespace lexora

#endif  // LEXORA_WRITER_DICT_WRITER_H_

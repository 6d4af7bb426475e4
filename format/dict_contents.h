// What a dictionary file holds, as the writer takes it and the reader
// gives it back: its entries and the options it was written with.
#ifndef LEXORA_READER_DICT_CONTENTS_H_
#define LEXORA_READER_DICT_CONTENTS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace lexora {

struct WriterEntry {
  std::string headWord;  // bytes in the target code page, no NUL
  std::string text;      // entry text with its control bytes
  // Extended text (no NUL inside). Stored in the letter section of the
  // head word's first letter and linked from the entry; needs kind 1 and a
  // head word that begins with a letter A-Z or a-z, even when it is empty
  // (elsewhere a link would point at nothing). Identical texts of one
  // letter share one copy. Without an extended text, a text that begins
  // with byte 30 or 31 would be read as a link and is refused.
  bool hasExtended = false;
  std::string extended;
};

struct WriterOptions {
  uint8_t kind = 0;              // 1: letter sections and linked entries
  bool preamble = false;         // write an "EDAT" preamble first
  uint16_t preambleRecords = 0;  // with it, this many 262-byte records
  uint16_t codePage = 0;         // recorded in the header when nonzero
};

struct DictContents {
  // kind is 0 or 1 (any kind but 1 reads as 0); preamble and its record
  // count as found; codePage from the writer's tag, 0 without one.
  WriterOptions options;
  bool hasWriterTag = false;
  // In file order (bucket, record, entry), which is the order our writer
  // gives. A linked entry has hasExtended set and the text its link leads
  // to; the marker byte (30 or 31) and the LinkOffset are not kept. Where
  // there is no letter section for the link to lead into (a kind other
  // than 1, a head word that does not begin with a letter A-Z or a-z) the
  // entry is plain, its text the bytes after the link.
  std::vector<WriterEntry> entries;
};

}  // namespace lexora

#endif  // LEXORA_READER_DICT_CONTENTS_H_

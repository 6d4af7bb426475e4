// Reads a whole dictionary file back into the entries and options that
// WriteDictionary takes, so that writing them again gives a file that
// answers every look-up and word-list step as the original does (and the
// same bytes for a file our writer wrote). The one exception is a link
// with no letter section behind it, which no file our writer writes
// holds: the entry comes back plain, so its copy gives the same entry
// record but no empty extended-text record.
//
// The walk follows the engine's own view of a file: preamble, header, the
// tables, each bucket's sub-index records (buckets from BucketCount - 1 on
// are absent, a bucket whose BucketTable entry does not grow is empty),
// each block between its record's BlockOffset and the next one (the last
// block of a bucket runs to the bucket's end), the entries of each block,
// and the extended text of each linked entry, fetched from the letter
// section of its head word's first letter up to the first NUL within 4096
// bytes. Every read is bounds-checked: a damaged file gives false and a
// message that names the place, never a crash.
#ifndef LEXORA_READER_DICT_READER_H_
#define LEXORA_READER_DICT_READER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/dict_contents.h"

namespace lexora {

// Reads the bytes of a whole file. On failure returns false and sets
// *error to a message such as "bucket 'ab' (1), record 3: block of 0
// bytes"; *out is then unspecified.
bool ReadDictionary(const std::string& file, DictContents* out,
                    std::string* error);

// One entry as the walk finds it, its texts pointing into the file's
// bytes: valid during the call that is given it.
struct DictEntryView {
  std::string_view headWord;
  std::string_view text;
  bool hasExtended = false;
  std::string_view extended;
};

// Walks the bytes of a whole file as ReadDictionary does, failing where
// and as it fails, and gives each entry to visit in file order instead of
// copying it; the entries before a damaged one have been visited when it
// fails. Cheaper than ReadDictionary where the texts are only looked at.
bool VisitDictionary(const std::string& file,
                     const std::function<void(const DictEntryView&)>& visit,
                     std::string* error);

// Reads a file from disk. False with *error for a file that cannot be
// read ("cannot read PATH") or a damaged one.
bool ReadDictionaryFile(const std::string& path, DictContents* out,
                        std::string* error);

}  // namespace lexora

#endif  // LEXORA_READER_DICT_READER_H_

// What the two import targets share: splitting an input into the files of
// a source, and the property every import must have.
#ifndef LEXORA_FUZZ_IMPORT_FUZZ_UTIL_H_
#define LEXORA_FUZZ_IMPORT_FUZZ_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "format/format.h"
#include "fuzz/fuzz_util.h"
#include "import/gzip_data.h"
#include "import/imported.h"
#include "import/lexora_entries.h"
#include "reader/dict_check.h"
#include "writer/dict_writer.h"
#include "writer/head_word_rules.h"

namespace lexora::fuzz {

// A piece of the input with a two-byte length before it (little-endian).
inline std::string TakeLongPiece(const uint8_t*& data, size_t& size) {
  if (size < 2) {
    data += size;
    size = 0;
    return std::string();
  }
  size_t n = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  if (n > size) n = size;
  std::string piece(reinterpret_cast<const char*>(data), n);
  data += n;
  size -= n;
  return piece;
}

// The body as the tool takes it: inflated when the flag says it is a
// .dict.dz, within a small bound. False when it is refused (with a
// reason, which must be given).
inline bool TakeBody(bool gzipped, const std::string& raw, std::string* body) {
  if (!gzipped) {
    *body = raw;
    return true;
  }
  std::string error;
  const bool ok = import::InflateGzip(raw, 1 << 20, body, &error);
  LEXORA_FUZZ_REQUIRE(ok || !error.empty(), "a refused body has a reason");
  return ok;
}

// Whatever a reader accepted makes entries that the writer stores and the
// checker calls sound, with every head word found by a look-up once.
inline void CheckImport(const import::ImportedDictionary& dict) {
  if (dict.entries.size() + dict.synonyms.size() > 2000)
    return;  // bounds the time of one run
  std::vector<WriterEntry> entries;
  import::ImportReport report;
  std::string error;
  if (!import::MakeLexoraEntries(dict, 1252, &entries, &report, &error)) {
    LEXORA_FUZZ_REQUIRE(!error.empty(), "a failed import has a reason");
    return;
  }
  LEXORA_FUZZ_REQUIRE(report.entries == entries.size(), "entries counted");
  LEXORA_FUZZ_REQUIRE(report.synonyms == dict.synonyms.size() &&
                          report.sameSynonyms <= report.synonyms,
                      "synonyms counted");
  LEXORA_FUZZ_REQUIRE(report.storedBytes <= report.definitionBytes,
                      "no more stored than there was");
  WriterOptions options;
  options.kind = DICT_KIND_LETTER_SECTIONS;
  options.codePage = 1252;
  std::string file;
  WriterError writeError;
  LEXORA_FUZZ_REQUIRE(WriteDictionary(entries, options, &file, &writeError),
                      "the writer stores what an import makes");
  const CheckResult checked =
      CheckDictionary(file, 10, [](const std::string& word) {
        return WhyHeadWordUnreachable(word, 1252);
      });
  LEXORA_FUZZ_REQUIRE(checked.problemCount == 0 &&
                          checked.headWordProblemCount == 0,
                      "an imported file is sound, every head word found");
}

}  // namespace lexora::fuzz

#endif  // LEXORA_FUZZ_IMPORT_FUZZ_UTIL_H_

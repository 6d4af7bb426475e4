// The StarDict reader on hostile bytes: a .ifo, a .idx, a .syn and a
// body, the body gzip-compressed when the first byte's low bit is set and
// the .syn present when its next bit is. Input: a flag byte, the .ifo and
// the .idx each after a two-byte length, then the .syn after one when
// present, then the body. Whatever the reader accepts must import into a
// sound file.
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/import_fuzz_util.h"
#include "import/stardict_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool gzipped = data[0] & 1;
  const bool hasSyn = data[0] & 2;
  ++data;
  --size;
  const std::string ifo = lexora::fuzz::TakeLongPiece(data, size);
  const std::string idx = lexora::fuzz::TakeLongPiece(data, size);
  const std::string syn =
      hasSyn ? lexora::fuzz::TakeLongPiece(data, size) : std::string();
  const std::string raw(reinterpret_cast<const char*>(data), size);
  std::string body;
  if (!lexora::fuzz::TakeBody(gzipped, raw, &body)) return 0;
  lexora::import::ImportedDictionary dict;
  std::string error;
  if (!lexora::import::ReadStarDict(
          ifo, idx,
          hasSyn ? std::optional<std::string_view>(syn) : std::nullopt, body,
          &dict, &error)) {
    LEXORA_FUZZ_REQUIRE(!error.empty(), "a refused dictionary has a reason");
    return 0;
  }
  lexora::fuzz::CheckImport(dict);
  return 0;
}

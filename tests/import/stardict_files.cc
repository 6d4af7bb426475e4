/*
 * Builds in memory the bytes of test dictionaries: StarDict .ifo, .idx and .dict sets, .syn lists,
 * dictd index and body pairs, and a gzip wrapping. Each entry's fields are packed into one data
 * string and appended to the .dict. The .idx then gets the word, a NUL, and the big-endian 32-bit
 * offset and size of that data. The .ifo is written only after every entry, so its default
 * wordcount and idxfilesize can use the finished totals.
 */
#include "tests/import/stardict_files.h"

#include <zlib.h>

#include <cstdint>

namespace lexora::test {

namespace {

// Writes the most significant byte first; each cast keeps only the low eight bits of its shift, so
// 0x01020304 becomes bytes 01 02 03 04.
void PutBigEndian32(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v >> 24));
  out->push_back(static_cast<char>(v >> 16));
  out->push_back(static_cast<char>(v >> 8));
  out->push_back(static_cast<char>(v));
}

// A number as a dictd index writes it.
std::string Base64Number(uint64_t v) {
  // Digits come out least significant first, and each is inserted at the front. The do-while makes
  // zero a single "A". Example: 65 gives 65 % 64 = 1, so "B", then 1 gives "B", so "BB".
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[v % 64]);
    v /= 64;
  } while (v != 0);
  return s;
}

}  // namespace

void Dictd::Add(const std::string& word, const std::string& definition) {
  // The offset is the body's size before this definition is appended, so definitions lie end to
  // end in the order they are added.
  index += word + "\t" + Base64Number(body.size()) + "\t" +
           Base64Number(definition.size()) + "\n";
  body += definition;
}

StarDictFiles WriteStarDict(
    const std::vector<StarDictEntry>& entries,
    const std::string& sameTypeSequence,
    const std::vector<std::pair<std::string, std::string>>& ifoFields) {
  StarDictFiles f;
  for (const StarDictEntry& e : entries) {
    std::string data;
    for (size_t k = 0; k < e.fields.size(); ++k) {
      const StarDictField& field = e.fields[k];
      // Only with a type sequence does the final field drop its NUL or length prefix; without one,
      // every field keeps it.
      const bool last = k + 1 == e.fields.size() && !sameTypeSequence.empty();
      if (sameTypeSequence.empty()) data.push_back(field.type);
      // Lower-case types are NUL-terminated text; any other type gets a 4-byte big-endian length
      // before its bytes.
      if (field.type >= 'a' && field.type <= 'z') {
        data += field.data;
        if (!last) data.push_back('\0');
      } else {
        if (!last) PutBigEndian32(&data, static_cast<uint32_t>(field.data.size()));
        data += field.data;
      }
    }
    f.idx += e.word;
    f.idx.push_back('\0');
    // The offset is read before this entry's data is appended to the .dict.
    PutBigEndian32(&f.idx, static_cast<uint32_t>(f.dict.size()));
    PutBigEndian32(&f.idx, static_cast<uint32_t>(data.size()));
    f.dict += data;
  }
  f.ifo = "StarDict's dict ifo file\nversion=2.4.2\n";
  bool count = false, size = false;
  // Caller keys are written first, in order and without merging; a given wordcount or idxfilesize
  // stops the computed one from being added.
  for (const auto& [key, value] : ifoFields) {
    f.ifo += key + "=" + value + "\n";
    count = count || key == "wordcount";
    size = size || key == "idxfilesize";
  }
  if (!count) f.ifo += "wordcount=" + std::to_string(entries.size()) + "\n";
  if (!size) f.ifo += "idxfilesize=" + std::to_string(f.idx.size()) + "\n";
  if (!sameTypeSequence.empty())
    f.ifo += "sametypesequence=" + sameTypeSequence + "\n";
  return f;
}

std::string WriteStarDictSyn(
    const std::vector<std::pair<std::string, uint32_t>>& synonyms) {
  std::string syn;
  for (const auto& [word, entry] : synonyms) {
    syn += word;
    syn.push_back('\0');
    PutBigEndian32(&syn, entry);
  }
  return syn;
}

std::string Gzip(const std::string& bytes) {
  z_stream z{};
  // Window bits of 16 + MAX_WBITS make zlib write a gzip header and trailer rather than a zlib
  // stream.
  deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Room comes from deflateBound plus 64 bytes for the one Z_FINISH call; the string is then cut
  // to total_out.
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace lexora::test

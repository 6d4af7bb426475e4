/*
 * Reads a StarDict dictionary into an ImportedDictionary in three steps that must run in this
 * order. First, the .ifo's key=value lines are gathered into a map and checked: counts, .idx size,
 * offset width and field types. Then each .idx record is parsed, and its slice of the body is
 * split into fields that TakeField adds to one entry. Last comes the .syn, whose synonyms name
 * entries by their .idx position and so need every entry already read. Any mismatch stops the read
 * with a message naming the record and its byte position.
 */
#include "import/stardict_reader.h"

#include <cstdint>
#include <map>

#include "import/definition_text.h"

namespace lexora::import {

namespace {

// Compared with the start of the .ifo after any UTF-8 byte order mark has been removed.
constexpr std::string_view kIfoMagic = "StarDict's dict ifo file";

// Reads 4 bytes as an unsigned big-endian number; the caller must already have checked that 4
// bytes remain. Example: bytes 00 00 01 02 give 258.
uint32_t BigEndian32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) |
         (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Allowing at most 15 digits keeps n below 10^15, so the multiply never overflows 64 bits. An
// empty string or any non-digit (a sign, a space) is no count, and *v is left untouched when false
// is returned.
bool ParseCount(std::string_view s, uint64_t* v) {
  if (s.empty() || s.size() > 15) return false;
  uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  *v = n;
  return true;
}

// Names a field type only for the refusal message of TakeField; the letters named here are still
// refused.
const char* TypeName(char t) {
  switch (t) {
    case 'h': return "HTML";
    case 'x': return "XDXF markup";
    case 'y': return "a YinBiao or KANA text";
    case 'k': return "KingSoft PowerWord XML";
    case 'w': return "MediaWiki markup";
    case 'r': return "a list of resource files";
    case 'n': return "a WordNet link";
    case 'W': return "a sound";
    case 'P': return "a picture";
    case 'X': return "data reserved for experiments";
    default: return "a kind not known";
  }
}

// Adds one field of an entry to *e; false with the reason for a type
// that is not read.
bool TakeField(char type, std::string_view data, ImportedEntry* e,
               std::string* error) {
  std::string text;
  switch (type) {
    // Plain text is taken as it stands; Pango markup first loses its tags.
    case 'm':
      text = std::string(data);
      break;
    case 'g':
      text = StripPangoMarkup(data);
      break;
    case 't':
      // The first non-empty pronunciation is kept; later 't' fields are dropped without error.
      if (e->phonetic.empty()) e->phonetic = std::string(data);
      return true;
    default:
      *error = std::string("its entries hold fields of type '") + type +
               "' (" + TypeName(type) +
               "); only plain text (m), Pango markup (g) and pronunciations "
               "(t) are read";
      // Any other type fails the whole read, naming the letter and its kind.
      return false;
  }
  // Fields of one entry are joined line by line: a newline goes between two texts unless the
  // earlier one already ends in one, and none goes before the first.
  if (!e->definition.empty() && e->definition.back() != '\n')
    e->definition.push_back('\n');
  e->definition += text;
  return true;
}

// The synonyms of a .syn, each naming an entry of out->entries.
bool ReadSynonyms(std::string_view syn, uint64_t synCount,
                  ImportedDictionary* out, std::string* error) {
  // Each record is a NUL-ended word followed by a 4-byte entry number, so each step moves past the
  // word plus 5 bytes.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(syn.data());
  size_t at = 0;
  uint64_t number = 0;
  while (at < syn.size()) {
    ++number;
    auto fail = [&](const std::string& why) {
      *error = "the .syn entry " + std::to_string(number) + " (at byte " +
               std::to_string(at) + ") " + why;
      return false;
    };
    // Checked before parsing, so a .syn with more records than synwordcount fails on the first
    // extra one.
    if (number > synCount)
      return fail("is one more than the .ifo's synwordcount=" +
                  std::to_string(synCount));
    const size_t nul = syn.find('\0', at);
    // The word must end within kMaxHeadWordBytes of its start; a missing NUL or a longer word
    // stops the read.
    if (nul == std::string_view::npos || nul - at > kMaxHeadWordBytes)
      return fail("has no NUL after its word within " +
                  std::to_string(kMaxHeadWordBytes) + " bytes");
    // syn.size() - nul - 1 is the number of bytes after the NUL; fewer than 4 means the entry
    // number is cut off.
    if (syn.size() - nul - 1 < 4)
      return fail("is cut short: the number of its .idx entry is missing");
    const uint32_t entry = BigEndian32(p + nul + 1);
    // Valid numbers run from 0 to entries.size() - 1, which is why synonyms are read only after
    // the whole .idx.
    if (entry >= out->entries.size())
      return fail("names the .idx entry " + std::to_string(entry) +
                  " (counting from 0), but the .idx holds " +
                  std::to_string(out->entries.size()) + " entries");
    out->synonyms.push_back({std::string(syn.substr(at, nul - at)), entry});
    at = nul + 5;
  }
  // Fewer records than synwordcount fails as well; an empty .syn with synwordcount=0 passes.
  if (number != synCount) {
    *error = "the .ifo gives synwordcount=" + std::to_string(synCount) +
             ", but the .syn holds " + std::to_string(number) + " synonyms";
    return false;
  }
  return true;
}

}  // namespace

// The .ifo is checked in full before any .idx record is parsed; each failing check leaves its
// reason in *error and returns at once.
bool ReadStarDict(std::string_view ifo, std::string_view idx,
                  std::optional<std::string_view> syn, std::string_view body,
                  ImportedDictionary* out, std::string* error,
                  uint64_t maxDefinitionTotal) {
  *out = ImportedDictionary();
  // The .ifo.
  if (ifo.substr(0, 3) == "\xEF\xBB\xBF") ifo.remove_prefix(3);
  if (ifo.substr(0, kIfoMagic.size()) != kIfoMagic) {
    *error = "the .ifo does not begin with \"StarDict's dict ifo file\"";
    return false;
  }
  std::map<std::string, std::string, std::less<>> fields;
  // Each line after the first is a key=value pair. The key is everything before the first '=',
  // untrimmed, and a key given twice keeps its last value; lines with no '=' are skipped.
  size_t pos = ifo.find('\n');
  while (pos != std::string_view::npos && pos < ifo.size()) {
    size_t end = ifo.find('\n', pos + 1);
    std::string_view line = ifo.substr(pos + 1, end == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : end - pos - 1);
    pos = end;
    // A CR before the LF is removed, so values from files with CRLF line ends do not carry it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    fields[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
  // A missing key reads as the empty string, which the checks below treat as not given.
  auto field = [&](const char* name) -> std::string {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  };
  uint64_t wordCount = 0, idxSize = 0;
  // wordcount is required; an empty or non-numeric value fails.
  if (!ParseCount(field("wordcount"), &wordCount)) {
    *error = "the .ifo gives no wordcount";
    return false;
  }
  // idxfilesize is optional, but when given it must be a count equal to the size of the inflated
  // .idx.
  if (!field("idxfilesize").empty() &&
      (!ParseCount(field("idxfilesize"), &idxSize) || idxSize != idx.size())) {
    *error = "the .ifo gives idxfilesize=" + field("idxfilesize") +
             ", but the .idx is " + std::to_string(idx.size()) + " bytes long";
    return false;
  }
  const std::string bits = field("idxoffsetbits");
  if (!bits.empty() && bits != "32" && bits != "64") {
    *error = "the .ifo gives idxoffsetbits=" + bits + "; 32 or 64 are read";
    return false;
  }
  // Without idxoffsetbits, offsets are 4 bytes; only "64" selects 8.
  const size_t offsetSize = bits == "64" ? 8 : 4;
  const std::string sequence = field("sametypesequence");
  // Each letter of sametypesequence is tried on an empty probe entry, so a type that is not read
  // fails here, before any .idx record.
  for (char t : sequence) {
    ImportedEntry probe;
    if (!TakeField(t, "", &probe, error)) return false;
  }
  if (wordCount > kMaxEntries) {
    *error = "the .ifo gives wordcount=" + std::to_string(wordCount) +
             "; at most " + std::to_string(kMaxEntries) + " entries are read";
    return false;
  }
  uint64_t synCount = 0;
  const std::string synField = field("synwordcount");
  // synwordcount may be absent, but when present it must be a count.
  if (!synField.empty() && !ParseCount(synField, &synCount)) {
    *error = "the .ifo gives synwordcount=" + synField + ", which is no count";
    return false;
  }
  // A .syn and synwordcount must come together: a .syn without the count fails, a count above 0
  // without a .syn fails, and synwordcount=0 without a .syn passes.
  if (synField.empty() && syn) {
    *error = "there is a .syn, but the .ifo gives no synwordcount";
    return false;
  }
  if (synCount > 0 && !syn) {
    *error =
        "the .ifo gives synwordcount=" + synField + ", but there is no .syn";
    return false;
  }
  if (synCount > kMaxEntries) {
    *error = "the .ifo gives synwordcount=" + synField + "; at most " +
             std::to_string(kMaxEntries) + " synonyms are read";
    return false;
  }

  // The .idx.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(idx.data());
  size_t at = 0;
  uint64_t number = 0;
  uint64_t definitionBytes = 0;  // of all the entries read so far
  while (at < idx.size()) {
    ++number;
    auto fail = [&](const std::string& why) {
      *error = "the .idx entry " + std::to_string(number) + " (at byte " +
               std::to_string(at) + ") " + why;
      return false;
    };
    // Checked before each record is parsed, so the loop stops on the first record past wordcount.
    if (number > wordCount)
      return fail("is one more than the .ifo's wordcount=" +
                  std::to_string(wordCount));
    const size_t nul = idx.find('\0', at);
    if (nul == std::string_view::npos || nul - at > kMaxHeadWordBytes)
      return fail("has no NUL after its head word within " +
                  std::to_string(kMaxHeadWordBytes) + " bytes");
    // Each record needs offsetSize + 4 bytes after its NUL: the offset, then the 4-byte size.
    if (idx.size() - nul - 1 < offsetSize + 4)
      return fail("is cut short: its offset and size are missing");
    const unsigned char* n = p + nul + 1;
    uint64_t offset = BigEndian32(n);
    // A 64-bit offset is two big-endian halves, the high one first.
    if (offsetSize == 8) offset = (offset << 32) | BigEndian32(n + 4);
    const uint64_t size = BigEndian32(n + offsetSize);
    // Written as two tests so that offset + size is never computed and cannot overflow. Example:
    // offset 90 with size 20 in a 100-byte body fails because 20 > 10.
    if (offset > body.size() || size > body.size() - offset)
      return fail("has its data (offset " + std::to_string(offset) +
                  ", size " + std::to_string(size) +
                  ") past the end of the body (" +
                  std::to_string(body.size()) + " bytes)");
    if (size > kMaxDefinitionBytes)
      return fail("has " + std::to_string(size) + " bytes of data; at most " +
                  std::to_string(kMaxDefinitionBytes) + " are read");
    // definitionBytes never exceeds maxDefinitionTotal, because this test runs before each
    // addition, so the subtraction cannot wrap. Example: with a limit of 100 and 90 bytes already
    // read, a size of 20 fails since 20 > 10.
    if (size > maxDefinitionTotal - definitionBytes)
      return fail("brings the definitions to more than " +
                  std::to_string(maxDefinitionTotal) +
                  " bytes; no more are read");
    definitionBytes += size;
    ImportedEntry e;
    e.word = std::string(idx.substr(at, nul - at));
    std::string_view data = body.substr(offset, size);
    // The fields of the entry.
    size_t k = 0;
    // With sametypesequence, the type letters come from the sequence and are not stored in the
    // data; without it, each field begins with its type byte.
    while (!data.empty()) {
      char type;
      if (!sequence.empty()) {
        if (k == sequence.size()) break;  // data after the last field
        type = sequence[k++];
      } else {
        type = data[0];
        data.remove_prefix(1);
      }
      // The last field of a sequence has neither terminator nor size: it runs to the end of the
      // entry's data.
      const bool last = !sequence.empty() && k == sequence.size();
      std::string_view value;
      // A lower-case field ends at its NUL, or at the end of the data when there is none, which
      // also ends the loop. Example: sequence "tm" with data "ab\0xyz" gives pronunciation "ab"
      // and text "xyz".
      if (type >= 'a' && type <= 'z') {
        const size_t end = last ? std::string_view::npos : data.find('\0');
        value = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view()
                                             : data.substr(end + 1);
      } else if (type >= 'A' && type <= 'Z') {
        // An upper-case field has a 4-byte size before its bytes, unless it is the sequence's last
        // field, which takes everything that remains; a size past the data fails.
        uint64_t length = data.size();
        if (!last) {
          if (data.size() < 4) return fail("has a field cut short");
          length = BigEndian32(reinterpret_cast<const unsigned char*>(data.data()));
          data.remove_prefix(4);
          if (length > data.size()) return fail("has a field cut short");
        }
        value = data.substr(0, length);
        data.remove_prefix(length);
      } else {
        // A type byte that is not an ASCII letter cannot be read, so the entry fails, naming the
        // byte's value.
        return fail("has a field of type byte " +
                    std::to_string(static_cast<unsigned char>(type)) +
                    ", which is no type");
      }
      // A refusal from TakeField keeps TakeField's own message, without the record number.
      if (!TakeField(type, value, &e, error)) return false;
    }
    e.ownEntry = true;
    out->entries.push_back(std::move(e));
    // Moves to the next record: past the NUL, the offset and the 4-byte size.
    at = nul + 1 + offsetSize + 4;
  }
  // Fewer records than wordcount also fails.
  if (number != wordCount) {
    *error = "the .ifo gives wordcount=" + std::to_string(wordCount) +
             ", but the .idx holds " + std::to_string(number) + " entries";
    return false;
  }
  // Reached with wordcount=0 and an empty .idx, which pass the count checks above.
  if (out->entries.empty()) {
    *error = "the dictionary holds no entries";
    return false;
  }
  // Synonyms come last, because ReadSynonyms checks each entry number against the entries read
  // above.
  if (syn && !ReadSynonyms(*syn, synCount, out, error)) return false;
  out->title = FirstLine(field("bookname"));
  out->source = FirstLine(field("website"));
  std::string about = field("description");
  // Descriptions use <br> for their line ends.
  about = StripPangoMarkup(about);
  // author, email and date each add a "name: value" line to the about text, with a newline only
  // between lines, so no line break leads an about text that was empty.
  for (const char* name : {"author", "email", "date"}) {
    const std::string v = field(name);
    if (!v.empty()) about += std::string(about.empty() ? "" : "\n") + name + ": " + v;
  }
  out->about = about;
  out->licence = FindLicence(about);
  return true;
}

}  // namespace lexora::import

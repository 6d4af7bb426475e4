// The entry formatter: turns the records of a lookup into the three texts a
// host reads, the head word, the phonetic text and the explanation.
//
// Entry texts carry control bytes: 1 to 20 open a sense group shown behind
// its part-of-speech abbreviation, 25 opens (and a second 25 closes) a
// phonetic run, 26 is an ellipsis inside a sense group, and the other
// bytes below 32, and ";" outside a phonetic run, open plain explanation
// text. Separator bytes themselves are never copied.
//
// Texts are byte strings in one code page, single-byte or double-byte;
// the code page decides only where a double-byte character begins.
#ifndef LEXORA_COMPONENT_ENTRY_FORMAT_H_
#define LEXORA_COMPONENT_ENTRY_FORMAT_H_

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <span>

namespace lexora {

// Where the formatter writes: three NUL-ended text fields that belong to
// the caller, each of fixed room (its NUL included), and the code page of
// their bytes. Text beyond a field's room is cut at a whole character.
struct EntryTextFields {
  std::span<char> title;
  std::span<char> phonetic;
  std::span<char> explain;
  unsigned int codePage;
};

// Whether the room of the phonetic text and of the explanation has ended
// during one formatting: a character did not fit. From then on nothing
// more is appended to that field until the formatting is over, whatever
// later segments or entries hold, so that the field keeps the beginning
// of its text. (A double-byte character left out can leave a byte free
// that a later ";" or a later segment's first byte would otherwise take.)
// The title needs no such mark: each head word replaces it whole.
struct FieldRoom {
  bool phoneticEnded = false;
  bool explainEnded = false;
};

// Rewrites the three fields from length bytes of result records (a type
// byte, a 16-bit little-endian payload length, the payload; one after the
// other). Every entry record (type 0) is formatted in turn: a later one
// replaces the title when it has a head word, and appends its texts behind
// those of the earlier ones. Records of other types and empty ones have no
// effect; a record that would reach past length ends the walk. Null
// records give three empty texts. Reads nothing outside the records.
void FormatResult(const unsigned char* records, size_t length,
                  const EntryTextFields& fields);

// The same, leaving in room which fields' room has ended (room is reset
// first), for steps that go on with this formatting.
void FormatResult(const unsigned char* records, size_t length,
                  const EntryTextFields& fields, FieldRoom& room);

// One entry record's payload of length bytes: the head-word length H, H
// bytes of head word, then the entry text. A head word of H = 0 leaves the
// title as it is; one said to be longer than the payload leaves the whole
// record out.
void FormatEntry(const unsigned char* payload, size_t length,
                 const EntryTextFields& fields, FieldRoom& room);

// Splits an entry text at its separators and appends every non-empty
// segment with the byte that opened it.
void SplitEntryText(const unsigned char* text, size_t length,
                    const EntryTextFields& fields, FieldRoom& room);

// Whether byte c ends the current segment, in phonetic state
// phoneticState (25 inside a phonetic run, else 0).
bool IsSeparator(unsigned char c, unsigned char phoneticState);

// Appends one segment (no separator inside) by its opening byte: 1 to 20
// as a sense group to the explanation, 25 to the phonetic text, any other
// to the explanation as plain text. Nothing goes to a field whose room
// has ended, and an append that leaves out a character that does not fit
// marks the field's room as ended.
void AppendSegment(const unsigned char* segment, size_t length,
                   unsigned char openingByte, const EntryTextFields& fields,
                   FieldRoom& room);

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

// A NUL-ended copy of count bytes with every byte 26 written as "...";
// null when memory runs out.
std::unique_ptr<char[], FreeDeleter> ExpandEllipses(const unsigned char* bytes,
                                                    size_t count);

// Appends at most count bytes of source, up to a NUL, to the NUL-ended text
// in dest, keeping whole characters of code page cp only: a lead byte left
// without its trail byte, at the end of dest or of what is appended, is
// dropped, and what does not fit is cut at a whole character. Returns
// whether the room of dest ended: a character did not fit.
bool AppendMbcs(std::span<char> dest, const char* source, size_t count,
                unsigned int cp);

// Appends the bytes as they are: a lead byte at the end of dest pairs with
// the first byte appended, and one at the end of source stays. Only where
// the room of dest ends the text is it cut at a whole character. Returns
// whether the room of dest ended: a byte did not fit.
bool AppendBytes(std::span<char> dest, const char* source, size_t count,
                 unsigned int cp);

}  // namespace lexora

#endif  // LEXORA_COMPONENT_ENTRY_FORMAT_H_

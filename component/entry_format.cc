#include "component/entry_format.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "format/part_of_speech.h"
#include "format/format.h"
#include "format/format_decode.h"
#include "platform/codepage.h"

namespace lexora {

namespace {

constexpr unsigned char kPlainOpening = 32;
constexpr unsigned char kSemicolon = ';';

// The length of the first end bytes of text less a lead byte at their end
// that has no trail byte, reading the text from its start.
size_t WithoutUnpairedLeadByte(const char* text, size_t end, unsigned int cp) {
  size_t i = 0;
  while (i < end) {
    if (!platform::IsLeadByte(cp, static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (i + 1 >= end) {
      return i;
    } else {
      i += 2;
    }
  }
  return end;
}

// Whether the first count bytes of source hold anything before a NUL.
bool HasText(const char* source, size_t count) {
  return source != nullptr && count > 0 && source[0] != '\0';
}

void Clear(std::span<char> field) {
  if (!field.empty()) field[0] = '\0';
}

}  // namespace

void FormatResult(const unsigned char* records, size_t length,
                  const EntryTextFields& fields) {
  FieldRoom room;
  FormatResult(records, length, fields, room);
}

void FormatResult(const unsigned char* records, size_t length,
                  const EntryTextFields& fields, FieldRoom& room) {
  room = FieldRoom{};
  Clear(fields.phonetic);
  Clear(fields.title);
  Clear(fields.explain);
  // A record whose header or payload would reach past the end is not
  // handled, and ends the walk.
  engine::ResultRecordIterator walk(records, length);
  for (engine::ResultRecord r; walk.Next(&r);) {
    if (r.length != 0 && r.type == DICT_REC_ENTRY)
      FormatEntry(r.payload, r.length, fields, room);
  }
}

void FormatEntry(const unsigned char* payload, size_t length,
                 const EntryTextFields& fields, FieldRoom& room) {
  if (length < 1) return;
  const size_t headLength = payload[0];
  // A head word said to be longer than its record is damaged: the record
  // is left out whole rather than read past its end.
  if (headLength > length - 1) return;
  if (headLength != 0) {
    Clear(fields.title);
    AppendBytes(fields.title, reinterpret_cast<const char*>(payload + 1),
                headLength, fields.codePage);
  }
  const size_t textLength = length - 1 - headLength;
  if (textLength > 0)
    SplitEntryText(payload + 1 + headLength, textLength, fields, room);
}

namespace {

// IsSeparator, inlined into the split's loop.
inline bool Separates(unsigned char c, unsigned char phoneticState) {
  if (c < 32 && c != DICT_TEXT_ELLIPSIS) return true;
  return c == kSemicolon && phoneticState != DICT_TEXT_PHONETIC;
}

// Whether none of the eight bytes at p is below 32 or a ";": none of them
// can separate, whatever the phonetic state. (The tests on the word are
// exact for "any byte": a borrow can only spread past a byte that is
// already below 32 or equal to ';'.)
inline bool NoSeparatorIn8(const unsigned char* p) {
  uint64_t x;
  std::memcpy(&x, p, sizeof(x));
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  const uint64_t below32 = (x - kOnes * 32) & ~x & kHighs;
  const uint64_t semi = x ^ (kOnes * kSemicolon);
  const uint64_t isSemi = (semi - kOnes) & ~semi & kHighs;
  return (below32 | isSemi) == 0;
}

}  // namespace

bool IsSeparator(unsigned char c, unsigned char phoneticState) {
  return Separates(c, phoneticState);
}

void SplitEntryText(const unsigned char* text, size_t length,
                    const EntryTextFields& fields, FieldRoom& room) {
  unsigned char phoneticState = 0;
  unsigned char opening = kPlainOpening;
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    // Once neither the phonetic text nor the explanation takes more,
    // nothing the rest of the text holds can change a field.
    if (room.phoneticEnded && room.explainEnded) return;
    // Runs of eight bytes that cannot separate are passed over whole.
    while (i + 8 <= length && NoSeparatorIn8(text + i)) i += 8;
    if (i >= length) break;
    const unsigned char c = text[i];
    if (!Separates(c, phoneticState)) continue;
    if (i > start)
      AppendSegment(text + start, i - start, opening, fields, room);
    opening = (c == phoneticState) ? kPlainOpening : c;
    phoneticState = (c == DICT_TEXT_PHONETIC) ? DICT_TEXT_PHONETIC : 0;
    start = i + 1;
  }
  if (length > start)
    AppendSegment(text + start, length - start, opening, fields, room);
}

void AppendSegment(const unsigned char* segment, size_t length,
                   unsigned char openingByte, const EntryTextFields& fields,
                   FieldRoom& room) {
  if (length == 0) return;
  const char* bytes = reinterpret_cast<const char*>(segment);
  if (IsPartOfSpeechMarker(openingByte)) {
    // Once the explanation's room has ended, no later group reaches it.
    if (room.explainEnded) return;
    // A group without an ellipsis goes in as it is (AppendBytes stops at a
    // NUL as the expanded copy would end there).
    std::unique_ptr<char[], FreeDeleter> expanded;
    const char* group = bytes;
    size_t groupLength = length;
    if (std::memchr(segment, DICT_TEXT_ELLIPSIS, length) != nullptr) {
      expanded = ExpandEllipses(segment, length);
      if (expanded == nullptr) return;  // the whole group is left out
      group = expanded.get();
      groupLength = std::strlen(group);
    }
    const std::string_view abbreviation =
        kPartOfSpeechTable[openingByte - DICT_TEXT_POS_FIRST];
    // A sense group's pieces go in byte for byte. Once one of them is cut,
    // the rest stays out: a cut group gets no closing ";".
    room.explainEnded =
        AppendBytes(fields.explain, abbreviation.data(), abbreviation.size(),
                    fields.codePage) ||
        AppendBytes(fields.explain, group, groupLength, fields.codePage) ||
        AppendBytes(fields.explain, ";", 1, fields.codePage);
    return;
  }
  if (openingByte == DICT_TEXT_PHONETIC) {
    if (!room.phoneticEnded)
      room.phoneticEnded =
          AppendMbcs(fields.phonetic, bytes, length, fields.codePage);
    return;
  }
  // Plain text: opened by 21 to 24, 27 to 31, ";", the start of the entry
  // text, or a NUL. A NUL inside a phonetic run ends the run like any other
  // separator, so what follows it is plain text too.
  if (!room.explainEnded)
    room.explainEnded =
        AppendMbcs(fields.explain, bytes, length, fields.codePage);
}

std::unique_ptr<char[], FreeDeleter> ExpandEllipses(const unsigned char* bytes,
                                                    size_t count) {
  std::unique_ptr<char[], FreeDeleter> out(
      static_cast<char*>(std::calloc(3 * count + 1, 1)));
  if (out == nullptr) return out;
  char* p = out.get();
  // The bytes between ellipses are copied a run at a time.
  for (size_t i = 0; i < count;) {
    const void* mark = std::memchr(bytes + i, DICT_TEXT_ELLIPSIS, count - i);
    const size_t run =
        mark != nullptr
            ? static_cast<size_t>(static_cast<const unsigned char*>(mark) -
                                  (bytes + i))
            : count - i;
    std::memcpy(p, bytes + i, run);
    p += run;
    i += run;
    if (i < count) {
      std::memcpy(p, "...", 3);
      p += 3;
      ++i;
    }
  }
  return out;
}

bool AppendMbcs(std::span<char> dest, const char* source, size_t count,
                unsigned int cp) {
  if (dest.empty()) return HasText(source, count);
  const bool dbcs = platform::IsDoubleByteCodePage(cp);
  const size_t room = dest.size() - 1;
  size_t end = strnlen(dest.data(), room);
  // A lead byte left without its trail byte at the end is overwritten.
  if (dbcs) end = WithoutUnpairedLeadByte(dest.data(), end, cp);
  bool ended = false;
  if (source != nullptr && !dbcs) {
    // Every byte is a character: the bytes up to a NUL, as many as fit.
    const size_t n = strnlen(source, count);
    const size_t k = n < room - end ? n : room - end;
    std::memcpy(dest.data() + end, source, k);
    end += k;
    ended = k < n;
  } else if (source != nullptr) {
    for (size_t i = 0; i < count && source[i] != '\0';) {
      const bool lead =
          dbcs && platform::IsLeadByte(cp, static_cast<unsigned char>(source[i]));
      const size_t width = lead ? 2 : 1;
      // A character that would not fit, or a lead byte without its trail
      // byte, ends the text in front of it.
      if (lead && (i + 1 >= count || source[i + 1] == '\0')) break;
      if (end + width > room) {
        ended = true;
        break;
      }
      std::memcpy(dest.data() + end, source + i, width);
      end += width;
      i += width;
    }
  }
  dest[end] = '\0';
  return ended;
}

bool AppendBytes(std::span<char> dest, const char* source, size_t count,
                 unsigned int cp) {
  if (dest.empty()) return HasText(source, count);
  const size_t room = dest.size() - 1;
  size_t end = strnlen(dest.data(), room);
  bool cut = false;
  if (source != nullptr) {
    // The bytes up to a NUL, as many as fit; cut when some did not.
    const size_t n = strnlen(source, count);
    const size_t k = n < room - end ? n : room - end;
    std::memcpy(dest.data() + end, source, k);
    end += k;
    cut = k < n;
  }
  if (cut && platform::IsDoubleByteCodePage(cp))
    end = WithoutUnpairedLeadByte(dest.data(), end, cp);
  dest[end] = '\0';
  return cut;
}

}  // namespace lexora

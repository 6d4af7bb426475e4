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

bool IsSeparator(unsigned char c, unsigned char phoneticState) {
  if (c < 32 && c != DICT_TEXT_ELLIPSIS) return true;
  return c == kSemicolon && phoneticState != DICT_TEXT_PHONETIC;
}

void SplitEntryText(const unsigned char* text, size_t length,
                    const EntryTextFields& fields, FieldRoom& room) {
  unsigned char phoneticState = 0;
  unsigned char opening = kPlainOpening;
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = text[i];
    if (!IsSeparator(c, phoneticState)) continue;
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
    const auto expanded = ExpandEllipses(segment, length);
    if (expanded == nullptr) return;  // the whole group is left out
    const std::string_view abbreviation =
        kPartOfSpeechTable[openingByte - DICT_TEXT_POS_FIRST];
    // A sense group's pieces go in byte for byte. Once one of them is cut,
    // the rest stays out: a cut group gets no closing ";".
    room.explainEnded =
        AppendBytes(fields.explain, abbreviation.data(), abbreviation.size(),
                    fields.codePage) ||
        AppendBytes(fields.explain, expanded.get(),
                    std::strlen(expanded.get()), fields.codePage) ||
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
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] == DICT_TEXT_ELLIPSIS) {
      *p++ = '.';
      *p++ = '.';
      *p++ = '.';
    } else {
      *p++ = static_cast<char>(bytes[i]);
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
  if (source != nullptr) {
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
  size_t i = 0;
  if (source != nullptr) {
    while (i < count && source[i] != '\0' && end < room)
      dest[end++] = source[i++];
  }
  const bool cut = source != nullptr && i < count && source[i] != '\0';
  if (cut && platform::IsDoubleByteCodePage(cp))
    end = WithoutUnpairedLeadByte(dest.data(), end, cp);
  dest[end] = '\0';
  return cut;
}

}  // namespace lexora

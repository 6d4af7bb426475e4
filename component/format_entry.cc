// Turns the records of a lookup into the three texts of the entry: the head
// word, the phonetic text and the explanation. Entry texts carry control
// bytes: 1 to 20 open a sense group shown with a part-of-speech
// abbreviation, 25 opens (and a second 25 closes) a phonetic run, 26 is an
// ellipsis inside a sense group, and the other bytes below 32, and ";"
// outside a phonetic run, open plain explanation text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "component/dictionary.h"
#include "component/part_of_speech.h"
#include "engine/format.h"
#include "platform/codepage.h"

namespace {

constexpr unsigned char kPlainOpening = 32;
constexpr unsigned char kSemicolon = ';';

// The length of the first end bytes of text less a lead byte at their end
// that has no trail byte, reading the text from its start.
size_t WithoutUnpairedLeadByte(const char* text, size_t end, unsigned int cp) {
  size_t i = 0;
  while (i < end) {
    if (!lexora::platform::IsLeadByte(cp, static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (i + 1 >= end) {
      return i;
    } else {
      i += 2;
    }
  }
  return end;
}

}  // namespace

void CDictionary::FormatResult() {
  m_szPhonetic[0] = '\0';
  m_szTitle[0] = '\0';
  m_szExplain[0] = '\0';
  if (m_pResult == nullptr) return;
  int64_t position = 0;
  const int64_t total = m_nResultLen;
  // A record whose header or payload would reach past the total is not
  // handled, and ends the walk.
  while (position + static_cast<int64_t>(DICT_REC_HEADER_SIZE) <= total) {
    const unsigned char* record = m_pResult + position;
    const uint16_t length = DecodeFixed16(record + 1);
    const int64_t next = position + DICT_REC_HEADER_SIZE + length;
    if (next > total) break;
    if (length != 0 && record[0] == DICT_REC_ENTRY)
      FormatEntry(record + DICT_REC_HEADER_SIZE, length);
    position = next;
  }
}

void CDictionary::FormatEntry(const unsigned char* payload, int length) {
  if (length < 1) return;
  const int headLength = payload[0];
  // A head word said to be longer than its record is damaged: the record
  // is left out whole rather than read past its end.
  if (headLength > length - 1) return;
  if (headLength != 0) {
    m_szTitle[0] = '\0';
    AppendBytes(m_szTitle, sizeof(m_szTitle),
                reinterpret_cast<const char*>(payload + 1), headLength);
  }
  const int textLength = length - 1 - headLength;
  if (textLength > 0) SplitEntryText(payload + 1 + headLength, textLength);
}

bool CDictionary::IsSeparator(unsigned char c, unsigned char phoneticState) {
  if (c < 32 && c != DICT_TEXT_ELLIPSIS) return true;
  return c == kSemicolon && phoneticState != DICT_TEXT_PHONETIC;
}

void CDictionary::SplitEntryText(const unsigned char* text, int length) {
  unsigned char phoneticState = 0;
  unsigned char opening = kPlainOpening;
  int start = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned char c = text[i];
    if (!IsSeparator(c, phoneticState)) continue;
    if (i > start) AppendSegment(text + start, i - start, opening);
    opening = (c == phoneticState) ? kPlainOpening : c;
    phoneticState = (c == DICT_TEXT_PHONETIC) ? DICT_TEXT_PHONETIC : 0;
    start = i + 1;
  }
  if (length > start) AppendSegment(text + start, length - start, opening);
}

void CDictionary::AppendSegment(const unsigned char* segment, int length,
                                unsigned char openingByte) {
  if (length <= 0) return;
  if (openingByte >= DICT_TEXT_POS_FIRST && openingByte <= DICT_TEXT_POS_LAST) {
    char* expanded = ExpandEllipses(segment, length);
    if (expanded == nullptr) return;  // the whole group is left out
    const std::string_view abbreviation =
        lexora::kPartOfSpeechTable[openingByte - DICT_TEXT_POS_FIRST];
    // A sense group's pieces go in byte for byte.
    AppendBytes(m_szExplain, sizeof(m_szExplain), abbreviation.data(),
                static_cast<int>(abbreviation.size()));
    AppendBytes(m_szExplain, sizeof(m_szExplain), expanded,
                static_cast<int>(std::strlen(expanded)));
    AppendBytes(m_szExplain, sizeof(m_szExplain), ";", 1);
    std::free(expanded);
    return;
  }
  const char* bytes = reinterpret_cast<const char*>(segment);
  if (openingByte == DICT_TEXT_PHONETIC) {
    AppendMbcs(m_szPhonetic, sizeof(m_szPhonetic), bytes, length);
    return;
  }
  // Plain text: opened by 21 to 24, 27 to 31, ";", the start of the entry
  // text, or a NUL. A NUL inside a phonetic run ends the run like any other
  // separator, so what follows it is plain text too.
  AppendMbcs(m_szExplain, sizeof(m_szExplain), bytes, length);
}

char* CDictionary::ExpandEllipses(const unsigned char* bytes, int count) {
  if (count < 0) return nullptr;
  char* out = static_cast<char*>(
      std::calloc(3 * static_cast<size_t>(count) + 1, 1));
  if (out == nullptr) return nullptr;
  char* p = out;
  for (int i = 0; i < count; ++i) {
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

void CDictionary::AppendMbcs(char* dest, size_t destSize, const char* source,
                             int count) {
  if (dest == nullptr || destSize == 0) return;
  const unsigned int cp = lexora::platform::AnsiCodePage();
  const bool dbcs = lexora::platform::IsDoubleByteCodePage(cp);
  size_t end = strnlen(dest, destSize - 1);
  // A lead byte left without its trail byte at the end is overwritten.
  if (dbcs) end = WithoutUnpairedLeadByte(dest, end, cp);
  if (source != nullptr) {
    for (int i = 0; i < count && source[i] != '\0';) {
      const bool lead =
          dbcs && lexora::platform::IsLeadByte(
                      cp, static_cast<unsigned char>(source[i]));
      const int width = lead ? 2 : 1;
      // A character that would not fit, or a lead byte without its trail
      // byte, ends the text in front of it.
      if (lead && (i + 1 >= count || source[i + 1] == '\0')) break;
      if (end + static_cast<size_t>(width) > destSize - 1) break;
      std::memcpy(dest + end, source + i, static_cast<size_t>(width));
      end += static_cast<size_t>(width);
      i += width;
    }
  }
  dest[end] = '\0';
}

void CDictionary::AppendBytes(char* dest, size_t destSize, const char* source,
                              int count) {
  if (dest == nullptr || destSize == 0) return;
  size_t end = strnlen(dest, destSize - 1);
  int i = 0;
  if (source != nullptr) {
    while (i < count && source[i] != '\0' && end < destSize - 1)
      dest[end++] = source[i++];
  }
  const bool cut = source != nullptr && i < count && source[i] != '\0';
  const unsigned int cp = lexora::platform::AnsiCodePage();
  if (cut && lexora::platform::IsDoubleByteCodePage(cp))
    end = WithoutUnpairedLeadByte(dest, end, cp);
  dest[end] = '\0';
}

#include "tools/text_wrap.h"

#include <cstddef>
#include <vector>

namespace lexora::tools {

namespace {

// Fewer columns than this after the hanging indent: the line is not
// broken, as it could hold barely a word.
constexpr int kNarrowest = 16;

struct Range {
  char32_t first, last;
};

// East Asian Wide and Fullwidth characters.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};
// Combining marks that join the character before them.
constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},
};

bool InRanges(char32_t c, const Range* ranges, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (c >= ranges[i].first && c <= ranges[i].last) return true;
  return false;
}

// One character of the text: its bytes and its columns.
struct Character {
  size_t start, size;
  int columns;
  bool blank, wide;
};

// The length of the UTF-8 sequence at s[i], 1 for a byte that starts
// none; *c is its code point (the byte itself for an invalid one).
size_t DecodeUtf8(const std::string& s, size_t i, char32_t* c) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3
                       : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    *c = b;
    return 1;
  }
  char32_t v = n == 1 ? b : (b & (0x7F >> n));
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      *c = b;
      return 1;
    }
    v = (v << 6) | (t & 0x3F);
  }
  *c = v;
  return n;
}

std::vector<Character> Characters(const std::string& text) {
  std::vector<Character> out;
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t n = DecodeUtf8(text, i, &c);
    const int columns = n == 1 && c >= 0x80 ? 1 : CharacterColumns(c);
    out.push_back({i, n, columns, c == ' ' || c == '\t', columns == 2});
    i += n;
  }
  return out;
}

}  // namespace

int CharacterColumns(char32_t c) {
  if (InRanges(c, kWide, sizeof(kWide) / sizeof(kWide[0]))) return 2;
  if (InRanges(c, kCombining, sizeof(kCombining) / sizeof(kCombining[0])))
    return 0;
  return 1;
}

std::string WrapLine(const std::string& text, int indent, int hangingIndent,
                     int width) {
  const std::string first(static_cast<size_t>(indent > 0 ? indent : 0), ' ');
  if (width <= 0 || width - hangingIndent < kNarrowest ||
      width - indent < kNarrowest)
    return first + text;

  const std::vector<Character> chars = Characters(text);
  const std::string hanging(static_cast<size_t>(hangingIndent), ' ');
  std::string out = first;
  int column = indent;
  bool lineEmpty = true;  // nothing but the indent on the current line
  size_t i = 0;
  while (i < chars.size()) {
    // Blanks before the next word; the word is a run of characters up to
    // a blank or a wide character, or one wide character.
    size_t wordStart = i;
    int blankColumns = 0;
    while (wordStart < chars.size() && chars[wordStart].blank)
      blankColumns += chars[wordStart++].columns;
    if (wordStart == chars.size()) break;  // blanks at the end are dropped
    size_t wordEnd = wordStart;
    int wordColumns = 0;
    do {
      wordColumns += chars[wordEnd].columns;
      ++wordEnd;
    } while (wordEnd < chars.size() && !chars[wordEnd].blank &&
             !chars[wordEnd].wide && !chars[wordStart].wide);
    // Combining marks stay with the character before them.
    while (wordEnd < chars.size() && chars[wordEnd].columns == 0)
      ++wordEnd;

    if (!lineEmpty && column + blankColumns + wordColumns > width) {
      out += "\n" + hanging;
      column = hangingIndent;
      lineEmpty = true;
      blankColumns = 0;
    }
    if (!lineEmpty || i == 0) {
      // Blanks between words, and any at the start of the text, are kept.
      out.append(text, chars[i].start, chars[wordStart].start - chars[i].start);
      column += blankColumns;
    }
    for (size_t k = wordStart; k < wordEnd; ++k) {
      // A word longer than a whole line is cut between characters.
      if (!lineEmpty && chars[k].columns > 0 &&
          column + chars[k].columns > width) {
        out += "\n" + hanging;
        column = hangingIndent;
      }
      out.append(text, chars[k].start, chars[k].size);
      column += chars[k].columns;
      lineEmpty = false;
    }
    i = wordEnd;
  }
  return out;
}

}  // namespace lexora::tools

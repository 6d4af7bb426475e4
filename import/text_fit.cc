/*
 * Converts UTF-8 text to a code page one character at a time. ASCII is copied; any other character
 * is offered to the platform conversion as UTF-16. A character the code page cannot hold, or an
 * invalid byte read as U+FFFD, falls back to the tables below and then to '?'. In a pronunciation
 * the phonetic table is consulted before the code page. Each character not kept adds to one of two
 * counters and to an example map that persist across calls, so one fitter gathers the whole
 * import's report.
 */
#include "import/text_fit.h"

#include <cstdio>

#include "platform/codepage.h"

namespace lexora::import {

namespace {

struct Plain {
  char32_t c;
  const char* text;
};

// Characters with a plain equivalent, wherever they stand.
constexpr Plain kPlain[] = {
    {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},
    {0x2032, "'"},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},
    {0x201F, "\""},  {0x2033, "\""},  {0x00AB, "\""},  {0x00BB, "\""},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},
    {0x2014, "-"},   {0x2015, "-"},   {0x2212, "-"},   {0x2026, "..."},
    {0x00A0, " "},   {0x2002, " "},   {0x2003, " "},   {0x2009, " "},
    {0x200A, " "},   {0x202F, " "},   {0x200B, ""},    {0xFEFF, ""},
    {0xFB00, "ff"},  {0xFB01, "fi"},  {0xFB02, "fl"},  {0xFB03, "ffi"},
    {0xFB04, "ffl"}, {0xFB05, "st"},  {0xFB06, "st"},  {0x0152, "OE"},
    {0x0153, "oe"},  {0x00C6, "AE"},  {0x00E6, "ae"},  {0x2022, "*"},
    {0x00B7, "."},   {0x2192, "->"},  {0x2190, "<-"},  {0x21D2, "=>"},
    {0x2264, "<="},  {0x2265, ">="},  {0x2260, "!="},  {0x2248, "~"},
    {0x00D7, "x"},   {0x2122, "(TM)"}, {0x00A9, "(C)"}, {0x00AE, "(R)"},
    {0x20AC, "EUR"}, {0x0131, "i"},   {0x0141, "L"},   {0x0142, "l"},
    {0x0110, "D"},   {0x0111, "d"},   {0x00D8, "O"},   {0x00F8, "o"},
    {0x00DF, "ss"},  {0x0160, "S"},   {0x0161, "s"},   {0x017D, "Z"},
    {0x017E, "z"},   {0x0178, "Y"},   {0x00FF, "y"},
    // Box drawing, as plain ASCII art draws it.
    {0x2500, "-"},   {0x2501, "-"},   {0x2502, "|"},   {0x2503, "|"},
    {0x250C, "+"},   {0x2510, "+"},   {0x2514, "+"},   {0x2518, "+"},
    {0x251C, "+"},   {0x2524, "+"},   {0x252C, "+"},   {0x2534, "+"},
    {0x253C, "+"},   {0x2550, "="},   {0x2551, "|"},   {0x25A1, "[]"},
    {0x25A0, "#"},
};

// The phonetic alphabet in the ASCII spelling of the default dictionary's
// pronunciations (docs/default-dictionary.md).
constexpr Plain kPhonetic[] = {
    {0x0259, "@"}, {0x025A, "@r"}, {0x025C, "3"}, {0x025D, "3r"},
    {0x028C, "V"}, {0x0251, "A"},  {0x0252, "Q"}, {0x0254, "O"},
    {0x00E6, "&"}, {0x026A, "I"},  {0x028A, "U"}, {0x025B, "E"},
    {0x0283, "S"}, {0x0292, "Z"},  {0x03B8, "T"}, {0x00F0, "D"},
    {0x014B, "N"}, {0x0261, "g"},  {0x0279, "r"}, {0x027E, "4"},
    {0x02D0, ":"}, {0x02C8, "'"},  {0x02CC, ","}, {0x0294, "?"},
    {0x0268, "1"}, {0x0289, "}"},  {0x026B, "l"}, {0x028D, "W"},
    {0x0265, "H"}, {0x0250, "6"},  {0x0264, "7"}, {0x0275, "8"},
};

// Latin letters with marks that a code page may lack, as the letter.
char LatinBase(char32_t c) {
  static const char kLatinA[] =  // U+0100 .. U+017F
      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
  // Each table holds one character per code point of its range, indexed by the offset from the
  // range's start; outside both ranges the result is 0, which Equivalent reads as no letter.
  if (c >= 0x0100 && c <= 0x017F) return kLatinA[c - 0x0100];
  static const char kLatin1[] =  // U+00C0 .. U+00FF
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  if (c >= 0x00C0 && c <= 0x00FF) return kLatin1[c - 0x00C0];
  return 0;
}

// UTF-8 encoding in 1 to 4 bytes chosen by range; the code points come from NextCharacter and are
// at most 0x10FFFF.
void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The next character of UTF-8 text; U+FFFD (one byte taken) for a byte
// that begins no valid character.
char32_t NextCharacter(std::string_view s, size_t* i) {
  const unsigned char b = static_cast<unsigned char>(s[*i]);
  // n is the number of continuation bytes the lead byte announces: 0 for ASCII, 1 for C2-DF, 2 for
  // E0-EF, 3 for F0-F4. C0, C1, F5-FF and lone continuation bytes give -1.
  int n = b < 0x80 ? 0 : b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2
          : b >= 0xF0 && b < 0xF5 ? 3 : -1;
  // An invalid lead byte, or a sequence that would run past the end, costs one byte and gives
  // U+FFFD; for ASCII the test never holds. Example: a lone C3 as the last byte gives U+FFFD.
  if (n < 0 || *i + n >= s.size() + (n == 0 ? 1 : 0)) {
    ++*i;
    return n == 0 ? b : 0xFFFD;
  }
  // The lead byte keeps 5, 4 or 3 payload bits for n of 1, 2 or 3.
  char32_t c = n == 0 ? b : b & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[*i + k]);
    // A byte that is no continuation ends the sequence as U+FFFD after consuming only the lead
    // byte, so that byte is read again as the next character.
    if ((t & 0xC0) != 0x80) {
      ++*i;
      return 0xFFFD;
    }
    c = (c << 6) | (t & 0x3F);
  }
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms (E0 80 80 would give 0, below 0x800), values past 0x10FFFF and surrogates are
  // also invalid.
  if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++*i;
    return 0xFFFD;
  }
  *i += n + 1;
  return c;
}

}  // namespace

// Searches the phonetic table when asked, then kPlain, then the base letter of a marked Latin
// letter; a character found in two tables takes the first match. Example: U+00E6 gives "&" in a
// pronunciation and "ae" elsewhere.
std::string_view TextFitter::Equivalent(char32_t c, bool phonetic) {
  if (phonetic)
    for (const Plain& p : kPhonetic)
      if (p.c == c) return p.text;
  for (const Plain& p : kPlain)
    if (p.c == c) return p.text;
  // One-byte strings live in a static buffer so the returned view outlives the call; each slot
  // only ever holds its own byte.
  static char letters[256][2];
  if (const char base = LatinBase(c)) {
    letters[static_cast<unsigned char>(base)][0] = base;
    return std::string_view(letters[static_cast<unsigned char>(base)], 1);
  }
  return "";
}

void TextFitter::Count(const std::string& character, const std::string& became,
                       bool replacedByQuestionMark) {
  (replacedByQuestionMark ? replaced_ : transliterated_)++;
  Example& e = examples_[character];
  ++e.count;
  // became is overwritten on each call, so a character met both in and out of pronunciations
  // reports what it became last.
  e.became = became;
}

std::string TextFitter::Fit(std::string_view text, bool phonetic) {
  std::string out;
  out.reserve(text.size());
  std::u16string run;  // characters the code page is asked about
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCharacter(text, &i);
    // ASCII never goes to the code page: it is copied as it is and never counted.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    std::u16string units;
    // Code points above U+FFFF become a surrogate pair: U+1F600 gives 0xD83D 0xDE00.
    if (c >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
    std::string character;
    AppendUtf8(&character, c);
    // In a pronunciation the phonetic spelling wins over the code page.
    std::string_view plain = phonetic ? Equivalent(c, true) : std::string_view();
    // A phonetic equivalent bypasses the code page. Without one, or outside pronunciations, the
    // code page is tried first, and the tables only when it loses the character.
    if (plain.empty() || !phonetic) {
      bool lossy = false;
      const std::string bytes = platform::WideToCodePage(
          cp_, reinterpret_cast<const OLECHAR*>(units.data()), units.size(),
          &lossy);
      // U+FFFD from an invalid byte is never written as converted, even by a code page that holds
      // it; it has no equivalent and so becomes '?'.
      if (!lossy && c != 0xFFFD) {
        out += bytes;
        continue;
      }
      plain = Equivalent(c, phonetic);
    }
    // U+200B and U+FEFF have an empty equivalent: they are dropped and counted as transliterated,
    // not as replaced.
    if (!plain.empty() || c == 0x200B || c == 0xFEFF) {
      out += plain;
      Count(character, std::string(plain), false);
    } else {
      out.push_back('?');
      Count(character, "?", true);
    }
  }
  return out;
}

}  // namespace lexora::import

/*
 * Plain-text helpers that the importers share, working on bytes with ASCII-only case folding.
 * SplitHeadLine strips a definition's opening repetition of its head word and takes out a
 * pronunciation. Paragraphs joins lines into paragraphs and drops citation lines. FindLicence
 * picks one sentence from descriptive text. StripPangoMarkup turns markup into text, and
 * FindPartOfSpeech matches the start of a text against kMarks. The functions keep no state and can
 * be called in any order.
 */
#include "import/definition_text.h"

#include <cstdint>

namespace lexora::import {

namespace {

// '\n' is not a blank here; callers that treat line ends as space test for it separately.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Only A-Z fold, so UTF-8 bytes of 0x80 and above are compared unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool StartsWithFolded(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != Lower(prefix[i])) return false;
  return true;
}

// Runs of blanks and line ends become one space, and leading and trailing runs vanish. "  a \n b
// " gives "a b".
std::string Collapse(std::string_view s) {
  std::string out;
  bool blank = false;
  for (char c : s) {
    if (IsBlank(c) || c == '\n') {
      blank = !out.empty();
      continue;
    }
    if (blank) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

// A line that only names the edition a sense comes from.
bool IsSourceCitation(std::string_view line) {
  // The text must be 3 to 32 bytes and bracketed, and a tag may sit anywhere inside it, matched
  // with case. "[1913 Webster]" qualifies.
  if (line.size() < 3 || line.size() > 32 || line.front() != '[' ||
      line.back() != ']')
    return false;
  for (std::string_view tag : {"Webster", "WordNet", "PJC", "Century", "1913",
                               "Note", "RP", "MW", "Chambers"})
    if (line.find(tag) != std::string_view::npos) return true;
  return false;
}

// "1. ", "2. ", "(a) ": a line that begins a numbered sense.
bool BeginsSense(std::string_view line) {
  // One to three digits, then ". " with a character after it. "12. go" begins a sense; "1234. go"
  // and a bare "1." do not.
  size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  return i > 0 && i < 4 && i + 1 < line.size() && line[i] == '.' &&
         line[i + 1] == ' ';
}

struct PartOfSpeechMark {
  std::string_view text;
  unsigned char marker;  // the entry text's part-of-speech byte
};

// Longer marks first, so that "v. t." is not read as "v.".
constexpr PartOfSpeechMark kMarks[] = {
    {"definite article.", 10}, {"indefinite article.", 10},
    {"definite article", 10}, {"indefinite article", 10},
    {"v. t.", 6},      {"v. i.", 5},     {"v.t.", 6},     {"v.i.", 5},
    {"vt.", 6},        {"vi.", 5},       {"interj.", 9},  {"int.", 9},
    {"conj.", 13},     {"prep.", 14},    {"pron.", 15},   {"adj.", 17},
    {"adv.", 18},      {"abbr.", 20},    {"art.", 10},    {"num.", 12},
    {"pl.", 7},        {"n.", 1},        {"v.", 2},       {"a.", 3},
    {"<n>", 1},        {"<v>", 2},       {"<vt>", 6},     {"<vi>", 5},
    {"<adj>", 17},     {"<adv>", 18},    {"<prep>", 14},  {"<pron>", 15},
    {"<conj>", 13},    {"<interj>", 9},  {"<num>", 12},   {"<art>", 10},
    {"<abbr>", 20},
};

void AppendUtf8(std::string* out, uint32_t c) {
  // 0, values past U+10FFFF and surrogates become U+FFFD. 0xE9 gives the bytes C3 A9.
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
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

}  // namespace

// Tries the list-of-names form first, then the head-line forms; the result is true when the
// opening repetition was found and removed.
bool SplitHeadLine(const std::string& word, std::string_view definition,
                   std::string* phonetic, std::string* rest) {
  // A list of the names the entry goes by, one a line and not indented,
  // then an empty line and the indented text: the names are left out.
  {
    // Unindented lines, each ended by '\n', then an empty line and indented text. At least two
    // names are needed, one equal to word under ASCII folding. "Run\nrunning\n\n  to move" with
    // word "run" gives rest "  to move" and true.
    std::string_view at = definition;
    size_t names = 0;
    bool named = false;
    while (!at.empty() && at[0] != '\n' && !IsBlank(at[0])) {
      const size_t end = at.find('\n');
      if (end == std::string_view::npos) break;
      const std::string_view name = Trim(at.substr(0, end));
      named = named || (name.size() == word.size() &&
                        StartsWithFolded(name, word));
      ++names;
      at = at.substr(end + 1);
    }
    if (names >= 2 && named && at.size() > 1 && at[0] == '\n' &&
        IsBlank(at[1])) {
      *rest = std::string(at.substr(1));
      return true;
    }
  }
  const size_t nl = definition.find('\n');
  const std::string_view first = Trim(definition.substr(0, nl));
  const std::string_view after =
      nl == std::string_view::npos ? std::string_view() : definition.substr(nl + 1);
  // Reached when word is empty or the first line does not begin with it. `Pampas \Pam"pas\, n.
  // pl.` gives "Pampas, n. pl." followed by the lines after it, and the result is false.
  if (word.empty() || !StartsWithFolded(first, word)) {
    // Another word's entry ("Pampas \Pam"pas\, n. pl. ..."): its name
    // stays, the spelling with its stress marks goes.
    const size_t open = first.find(" \\");
    const size_t close =
        open == std::string_view::npos ? open : first.find('\\', open + 2);
    if (open != std::string_view::npos && close != std::string_view::npos &&
        open > 0 && first.substr(0, open).find('\\') == std::string_view::npos) {
      *rest = std::string(first.substr(0, open)) +
              std::string(first.substr(close + 1)) + "\n" + std::string(after);
      return false;
    }
    *rest = std::string(definition);
    return false;
  }
  // word is only a prefix test, so "cats" under word "cat" leaves the tail "s", which reaches the
  // last branch and changes nothing.
  std::string_view tail = first.substr(word.size());
  if (tail.empty()) {
    *rest = std::string(after);
    return true;
  }
  if (tail.size() > 2 && tail[0] == ' ' && tail[1] == '\\') {
    // "Bear \Bear\ (b[^a]r), v. t.": the spelling with its stress marks.
    const size_t close = tail.find('\\', 2);
    if (close == std::string_view::npos) {
      *rest = std::string(definition);
      return false;
    }
    tail = tail.substr(close + 1);
    if (tail.size() > 2 && tail[0] == ' ' && tail[1] == '(') {
      const size_t end = tail.find(')');
      if (end != std::string_view::npos) {
        *phonetic = std::string(tail.substr(2, end - 2));
        tail = tail.substr(end + 1);
      } else if (const size_t next = after.find(')');
                 next != std::string_view::npos && next < 300) {
        // The pronunciation goes on in the next lines.
        *phonetic = Collapse(std::string(tail.substr(2)) + " " +
                             std::string(after.substr(0, next)));
        tail = Trim(after.substr(next + 1, after.find('\n', next) - next - 1));
        const size_t lineEnd = after.find('\n', next);
        *rest = std::string(Trim(tail)) + "\n" +
                std::string(lineEnd == std::string_view::npos
                                ? std::string_view()
                                : after.substr(lineEnd + 1));
        return true;
      }
    }
  } else if (tail.size() > 2 && tail[0] == ' ' && tail[1] == '/') {
    const size_t close = tail.find('/', 2);
    if (close == std::string_view::npos) {
      *rest = std::string(definition);
      return false;
    }
    *phonetic = std::string(tail.substr(2, close - 2));
    tail = tail.substr(close + 1);
  } else {
    *rest = std::string(definition);
    return false;
  }
  tail = Trim(tail);
  *rest = tail.empty() ? std::string(after)
                       : std::string(tail) + "\n" + std::string(after);
  return true;
}

std::string FirstLine(std::string_view text) {
  // Trimming the whole text first skips leading empty lines; empty text gives "".
  text = Trim(text);
  return std::string(Trim(text.substr(0, text.find('\n'))));
}

std::string FindLicence(std::string_view text) {
  // Paragraphs (lines up to an empty one), then sentences (up to ". "
  // before a capital letter: "ver. 2.0" goes on); the first sentence of
  // a reasonable length that names a licence, a copyright or the public
  // domain. A list item ("* added ...", a change log) states none.
  std::vector<std::string> paragraphs;
  std::string current;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty()) {
      if (!current.empty()) paragraphs.push_back(Collapse(current));
      current.clear();
    } else {
      current += std::string(line) + " ";
    }
  }
  if (!current.empty()) paragraphs.push_back(Collapse(current));
  // A sentence that names a licence first; else one that names the public
  // domain or a copyright.
  for (const std::vector<std::string_view>& words :
       {std::vector<std::string_view>{"icense", "icence"},
        std::vector<std::string_view>{"public domain", "copyright"}})
  for (const std::string& flat : paragraphs) {
    if (flat[0] == '*' || flat[0] == '-') continue;
    size_t start = 0;
    while (start < flat.size()) {
      size_t end = flat.size();
      // A sentence ends at ". " followed by a capital; it keeps its period, and the next starts
      // after the blank. "Free ver. 2.0 use. Licensed under GPL." splits only before "Licensed",
      // and that sentence is returned.
      for (size_t d = flat.find(". ", start); d != std::string::npos;
           d = flat.find(". ", d + 1))
        if (d + 2 < flat.size() && flat[d + 2] >= 'A' && flat[d + 2] <= 'Z') {
          end = d + 1;
          break;
        }
      const std::string sentence = flat.substr(start, end - start);
      start = end + 1;
      // Sentences over 300 bytes are never returned.
      if (sentence.size() > 300) continue;
      std::string lower = sentence;
      for (char& c : lower) c = Lower(c);
      // Text is lowered, and "icense" and "icence" cover both spellings and forms such as
      // "licensed".
      for (std::string_view word : words)
        if (lower.find(word) != std::string::npos) return sentence;
    }
  }
  return "";
}

std::string StripPangoMarkup(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '<') {
      const size_t close = text.find('>', i);
      // An unclosed '<' drops everything after it.
      if (close == std::string_view::npos) break;  // a tag left open
      const std::string_view tag = text.substr(i + 1, close - i - 1);
      if (tag == "br" || tag == "br/" || tag == "br /") out.push_back('\n');
      i = close + 1;
      continue;
    }
    if (c == '&') {
      const size_t semi = text.find(';', i);
      // The ';' must come within 10 bytes. Unknown names, "&#0;" and "&#x;" leave code at 0, so
      // the '&' is copied as text.
      if (semi != std::string_view::npos && semi - i <= 10) {
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        uint32_t code = 0;
        if (name == "lt") code = '<';
        else if (name == "gt") code = '>';
        else if (name == "amp") code = '&';
        else if (name == "quot") code = '"';
        else if (name == "apos") code = '\'';
        else if (name.size() > 1 && name[0] == '#') {
          const bool hex = name[1] == 'x' || name[1] == 'X';
          for (char d : name.substr(hex ? 2 : 1)) {
            int v = d >= '0' && d <= '9' ? d - '0'
                    : hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f'
                        ? (d | 0x20) - 'a' + 10
                        : -1;
            // Checking before each multiply keeps code in 32 bits. A value that passes U+10FFFF
            // only on its last digit is replaced by AppendUtf8, so either way it becomes U+FFFD.
            // "&#233;" gives C3 A9.
            if (v < 0 || code > 0x10FFFF) {
              code = 0xFFFD;
              break;
            }
            code = code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
          }
        }
        if (code != 0) {
          AppendUtf8(&out, code);
          i = semi + 1;
          continue;
        }
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::vector<std::string> Paragraphs(std::string_view definition) {
  std::vector<std::string> out;
  std::string current;
  auto finish = [&] {
    if (!current.empty()) out.push_back(std::move(current));
    current.clear();
  };
  while (!definition.empty()) {
    const size_t end = definition.find('\n');
    const std::string_view line = Trim(definition.substr(0, end));
    definition = end == std::string_view::npos ? std::string_view()
                                               : definition.substr(end + 1);
    if (line.empty()) {
      finish();
      continue;
    }
    // Citation lines are dropped without ending the paragraph.
    if (IsSourceCitation(line)) continue;
    // "1. to run {fast}\n  or far\n2. flee" gives "1. to run fast or far" and "2. flee".
    if (BeginsSense(line)) finish();
    std::string cleaned;
    for (char c : line)
      if (c != '{' && c != '}') cleaned.push_back(c);
    const std::string flat = Collapse(cleaned);
    if (flat.empty()) continue;
    if (!current.empty()) current.push_back(' ');
    current += flat;
  }
  finish();
  return out;
}

bool FindPartOfSpeech(std::string_view text, unsigned char* marker,
                      size_t* length) {
  // *length counts from the text's start, skipped blanks and commas included.
  size_t i = 0;
  while (i < text.size() && (IsBlank(text[i]) || text[i] == ',')) ++i;
  // Marks are matched with case, in table order. ", v. t. To carry" gives marker 6 and length 7.
  for (const PartOfSpeechMark& m : kMarks) {
    if (text.substr(i, m.text.size()) != m.text) continue;
    const size_t end = i + m.text.size();
    // A mark stands alone: "n." but not "no." or "n.b".
    if (end < text.size() && !IsBlank(text[end]) && text[end] != ',' &&
        text[end] != ';' && text[end] != '\n' && text[end] != '[')
      continue;
    *marker = m.marker;
    *length = end;
    return true;
  }
  return false;
}

}  // namespace lexora::import

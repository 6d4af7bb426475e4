/*
 * Converts between the dictionary source text and the entries a writer stores: ParseSource reads
 * UTF-8 lines, PrintSource writes them back, and BytesForMessage shows entry bytes in messages.
 * Parsing passes each text through a Decoder, which turns escapes and UTF-8 into bytes of one code
 * page. That code page is chosen once, at the first line that is not a directive. Printing goes
 * the other way: Units splits bytes into ASCII bytes, printable characters and escaped bytes, and
 * Encode adds the escapes each Context needs, so parsing the printed text gives back the same
 * bytes.
 */
#include "writer/source_format.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "format/part_of_speech.h"
#include "format/format.h"
#include "platform/codepage.h"

namespace lexora {

namespace {

using platform::CodePageToWide;
using platform::Utf8ToWide;
using platform::WideToUtf8;

// UTF-16 to code page cp. OLECHAR is a 16-bit unit on every platform.
static_assert(sizeof(OLECHAR) == sizeof(char16_t));
std::string WideToCodePage(unsigned cp, const std::u16string& w,
                           bool* lossy = nullptr) {
  // The static_assert above makes the cast sound: char16_t and OLECHAR units have the same size,
  // so the buffer is passed with its unit count as is.
  return platform::WideToCodePage(
      cp, reinterpret_cast<const OLECHAR*>(w.data()), w.size(), lossy);
}

// "n. v. ... abbr.": the abbreviations a sense line may begin with.
std::string SenseLineAbbreviations() {
  std::string out;
  // Walks the markers in order, so the list matches what the sense-line loop in ParseSource
  // accepts.
  for (int m = DICT_TEXT_POS_FIRST; m <= DICT_TEXT_POS_LAST; ++m) {
    if (!out.empty()) out += ' ';
    out += PartOfSpeechAbbreviation(static_cast<unsigned char>(m));
  }
  return out;
}

// Where a text stands decides its escapes: only entry texts know the
// ellipsis, only head words start in column 0.
enum class Context { kHeadWord, kEntryText, kExtended };

std::string Hex(unsigned char c) {
  char buf[8];
  // Always four characters, as \x1f, plus the terminator, so eight bytes suffice.
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  return buf;
}

std::string CodePointName(char32_t c) {
  char buf[16];
  // At least four hex digits; the largest code point, U+10FFFF, needs nine bytes with the
  // terminator.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

bool IsValidUtf8(const std::string& s) {
  // A line counts as valid only when UTF-8 to UTF-16 and back gives the very same bytes.
  return WideToUtf8(Utf8ToWide(s)) == s;
}

// Code points of a UTF-16 string, each with its UTF-16 units.
template <typename F>
void ForEachCharacter(const std::u16string& w, F f) {
  for (size_t i = 0; i < w.size();) {
    size_t n = 1;
    char32_t c = w[i];
    // Only a high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600. An unpaired surrogate is passed on alone as one unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < w.size() && w[i + 1] >= 0xDC00 &&
        w[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      n = 2;
    }
    f(c, w.substr(i, n));
    i += n;
  }
}

class Decoder {
 public:
  explicit Decoder(unsigned cp) : cp_(cp) {}

  // Turns source text (UTF-8 with escapes) into code-page bytes.
  bool Decode(std::string_view s, Context ctx, std::string* out,
              std::string* error) const {
    out->clear();
    // Characters are gathered here and converted together by Flush; escaped bytes of 0x80 and over
    // bypass the conversion.
    std::string run;  // UTF-8 still to convert
    for (size_t i = 0; i < s.size();) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c == '\\') {
        if (i + 1 >= s.size()) {
          *error = "a backslash ends the text; write \\\\ for a backslash";
          return false;
        }
        const char d = s[i + 1];
        // Taking \. here, before the ellipsis test below, is what lets an escaped dot stay out of
        // a "..." match.
        if (d == '\\' || d == '.') {
          run.push_back(d);
          i += 2;
          continue;
        }
        if (d == 'e') {  // nothing: the empty head word is written \e
          i += 2;
          continue;
        }
        int v = -1;
        // The bound i + 3 < s.size() makes sure both digits exist, so \x4 at the end of a text is
        // an error, not a one-digit escape.
        if (d == 'x' && i + 3 < s.size() && IsHex(s[i + 2]) && IsHex(s[i + 3]))
          v = HexValue(s[i + 2]) * 16 + HexValue(s[i + 3]);
        if (v < 0) {
          *error = d == 'x' ? "\\x takes two hex digits, as in \\x1f"
                            : "unknown escape \\" + std::string(1, d) +
                                  " (escapes are \\\\, \\., \\e and \\xNN)";
          return false;
        }
        if (v < 0x80) {
          // ASCII is the same byte in every code page.
          run.push_back(static_cast<char>(v));
        } else {
          // The pending UTF-8 is converted first, so the raw byte lands after it, in source order.
          if (!Flush(&run, out, error)) return false;
          out->push_back(static_cast<char>(v));
        }
        i += 4;
        continue;
      }
      // Only entry texts turn three dots into the ellipsis byte; "...." gives the ellipsis
      // followed by a plain dot.
      if (ctx == Context::kEntryText && s.compare(i, 3, "...") == 0) {
        run.push_back(static_cast<char>(DICT_TEXT_ELLIPSIS));
        i += 3;
        continue;
      }
      // A tab is below 0x20 too, so inside a text it must be written \x09.
      if (c < 0x20) {
        *error = "a control character (" + CodePointName(c) +
                 ") in the text; write it as " + Hex(c);
        return false;
      }
      run.push_back(static_cast<char>(c));
      ++i;
    }
    return Flush(&run, out, error);
  }

 private:
  static bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
           (c >= 'A' && c <= 'F');
  }
  static int HexValue(char c) {
    // OR-ing 0x20 lowercases a letter, so 'F' and 'f' both give 15; callers check IsHex first.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
  }

  // Converts the whole run at once; only on success are the bytes appended and the run emptied.
  bool Flush(std::string* run, std::string* out, std::string* error) const {
    if (run->empty()) return true;
    const std::u16string w = Utf8ToWide(*run);
    bool lossy = false;
    std::string bytes = WideToCodePage(cp_, w, &lossy);
    if (lossy) {
      // Name the first character that did not convert.
      std::string which;
      // On a lossy conversion each character is converted alone, and the first one that fails
      // alone is named in the message.
      ForEachCharacter(w, [&](char32_t c, const std::u16string& units) {
        if (!which.empty()) return;
        bool bad = false;
        WideToCodePage(cp_, units, &bad);
        if (bad)
          which = "'" + WideToUtf8(units) + "' (" + CodePointName(c) + ")";
      });
      *error = "the character " + which + " cannot be stored in code page " +
               std::to_string(cp_) + "; write its bytes as \\xNN";
      return false;
    }
    out->append(bytes);
    run->clear();
    return true;
  }

  // Set at construction; ParseSource replaces its placeholder Decoder(0) once the code page is
  // known.
  unsigned cp_;
};

// One character of a text being printed: an ASCII byte, or a character
// (or escaped byte) already in its printed form.
struct Unit {
  // -1 marks a unit whose text is already in printed: UTF-8 of a character, or \xNN escapes.
  int ascii;  // 0..127, or -1
  std::string printed;
};

bool IsC1OrReplacement(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xFFFD;
}

std::vector<Unit> Units(const std::string& bytes, unsigned cp) {
  std::vector<Unit> units;
  const std::u16string w = CodePageToWide(cp, bytes.data(), bytes.size());
  bool lossy = false;
  // Every character may stand for its own bytes only when the UTF-16 form converts back to exactly
  // the same bytes without loss.
  const bool exact =
      WideToCodePage(cp, w, &lossy) == bytes && !lossy;
  if (exact) {
    // Every character stands for its own bytes.
    ForEachCharacter(w, [&](char32_t c, const std::u16string& u) {
      if (c < 0x80) {
        units.push_back({static_cast<int>(c), std::string()});
      } else if (IsC1OrReplacement(c)) {
        std::string escaped;
        // A C1 control or U+FFFD is written as the code-page bytes it came from, each as \xNN.
        for (unsigned char b : WideToCodePage(cp, u))
          escaped += Hex(b);
        units.push_back({-1, escaped});
      } else {
        units.push_back({-1, WideToUtf8(u)});
      }
    });
    return units;
  }
  // Character by character; a byte that does not stand for a character
  // that converts back to it is escaped.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    if (p[i] < 0x80) {
      units.push_back({p[i], std::string()});
      ++i;
      continue;
    }
    // A lead byte takes its trail byte with it unless it is the last byte.
    const size_t len =
        platform::IsLeadByte(cp, p[i]) && i + 1 < bytes.size() ? 2 : 1;
    const std::string one = bytes.substr(i, len);
    const std::u16string u = CodePageToWide(cp, one.data(), one.size());
    bool bad = false;
    size_t count = 0;
    char32_t c = 0;
    ForEachCharacter(u, [&](char32_t x, const std::u16string&) {
      ++count;
      c = x;
    });
    // A sequence is kept as a character only if it decodes to exactly one character, not C1 or
    // U+FFFD, that converts back to the same bytes.
    if (count == 1 && !IsC1OrReplacement(c) &&
        WideToCodePage(cp, u, &bad) == one && !bad) {
      units.push_back({-1, WideToUtf8(u)});
      i += len;
    } else {
      // Only the first byte is escaped and the scan moves on by one, so a would-be trail byte is
      // tried again as a start of its own.
      units.push_back({-1, Hex(p[i])});
      ++i;
    }
  }
  return units;
}

// Bytes of code page cp as they are written in a source line.
std::string Encode(const std::string& bytes, unsigned cp, Context ctx) {
  const std::vector<Unit> units = Units(bytes, cp);
  std::string out;
  for (size_t k = 0; k < units.size(); ++k) {
    const Unit& u = units[k];
    // Printed units were settled by Units; only ASCII bytes go through the rules below. The
    // ellipsis test precedes the control-byte test, so outside entry texts that byte falls through
    // to the later rules.
    if (u.ascii < 0) {
      out += u.printed;
      continue;
    }
    const unsigned char a = static_cast<unsigned char>(u.ascii);
    const int next = k + 1 < units.size() ? units[k + 1].ascii : -1;
    if (a == '\\') {
      // Doubled because Decoder reads every backslash as the start of an escape.
      out += "\\\\";
    } else if (a == DICT_TEXT_ELLIPSIS && ctx == Context::kEntryText) {
      out += "...";
    } else if (a < 0x20 || a == 0x7F) {
      out += Hex(a);
    } else if (a == '.' && ctx == Context::kEntryText &&
               (next == '.' || next == DICT_TEXT_ELLIPSIS)) {
      // Three literal dots print as \.\.. : each dot followed by a dot is escaped and the last is
      // not, so the parser never sees "...".
      out += "\\.";
    } else if (a == ' ' && k + 1 == units.size()) {
      out += Hex(a);  // trailing blanks of a line are not read
    } else if (ctx == Context::kHeadWord && k == 0 &&
               (a == ' ' || a == '#' || a == '%')) {
      // In column 0 a blank would make an indented line, '#' a comment and '%' a directive.
      out += Hex(a);
    } else {
      out.push_back(static_cast<char>(a));
    }
  }
  return out;
}

void AddError(std::vector<SourceError>* errors, int line, std::string m) {
  // A null list drops the message; ParseSource keeps its own count.
  if (errors) errors->push_back({line, std::move(m)});
}

bool ParseNumber(std::string_view s, unsigned long max, unsigned long* v) {
  // Nine digits at most keep n below 10^9, which fits any unsigned long; an empty value is
  // refused.
  if (s.empty() || s.size() > 9) return false;
  unsigned long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned long>(c - '0');
  }
  if (n > max) return false;
  *v = n;
  return true;
}

}  // namespace

bool ParseSource(const std::string& text, unsigned codePageOverride,
                 unsigned defaultCodePage, SourceDocument* doc,
                 std::vector<SourceError>* errors, size_t maxErrors) {
  *doc = SourceDocument();
  // Counts every error, also those past maxErrors that are not stored; the line loop stops when
  // the count reaches maxErrors.
  size_t errorCount = 0;
  auto error = [&](int line, std::string m) {
    ++errorCount;
    if (errors && errors->size() < maxErrors)
      AddError(errors, line, std::move(m));
  };
  bool resolved = false;
  bool sawKind = false, sawCodePage = false, sawPreamble = false,
       sawDuplicates = false;
  unsigned directiveCodePage = 0;
  int codePageLine = 0;  // where the code page was named
  // A placeholder: nothing is decoded before resolve sets the real code page.
  Decoder decoder(0);
  // Points at the last entry of doc->entries or at discarded; it is set again right after each
  // push_back, so growth of the vector never leaves it stale.
  SourceEntry* current = nullptr;
  SourceEntry discarded;  // takes the lines of a head word in error
  std::string headText;   // the current head word as written
  std::vector<std::string> extendedLines;
  // Runs when a new head word starts and once at the end; with no '=' lines hasExtended stays
  // false.
  auto finishEntry = [&] {
    if (current && !extendedLines.empty()) {
      current->entry.hasExtended = true;
      std::string joined;
      for (size_t i = 0; i < extendedLines.size(); ++i) {
        if (i) joined.push_back('\n');
        joined += extendedLines[i];
      }
      current->entry.extended = std::move(joined);
    }
    extendedLines.clear();
  };
  // An override wins over %codepage, which wins over the default: override 0, %codepage 936,
  // default 1252 gives 936.
  auto resolve = [&](int line) {
    if (resolved) return;
    resolved = true;
    doc->codePage = codePageOverride   ? codePageOverride
                    : directiveCodePage ? directiveCodePage
                                        : defaultCodePage;
    // The error names the %codepage line when that directive chose the code page, else the line
    // that ended the directives.
    if (!platform::IsCodePageSupported(doc->codePage))
      error(directiveCodePage && !codePageOverride ? codePageLine : line,
            "code page " + std::to_string(doc->codePage) +
                      " is not supported");
    decoder = Decoder(doc->codePage);
  };

  int lineNo = 0;
  // pos <= size lets a text ending in '\n' yield one last empty line, which is skipped below.
  for (size_t pos = 0; pos <= text.size() && errorCount < maxErrors;) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++lineNo;
    if (end - pos > kMaxSourceLineBytes) {
      error(lineNo, kLongSourceLineMessage);
      pos = end + 1;
      continue;
    }
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    if (!IsValidUtf8(line)) {
      error(lineNo, "the line is not valid UTF-8");
      continue;
    }
    // Trailing blanks are never part of a text, which is why Encode escapes a final space.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (line.empty() || line[0] == '#') continue;

    if (line[0] == '%') {
      // With no blank after the name the value is empty, and every directive refuses an empty
      // value.
      const size_t space = line.find_first_of(" \t");
      const std::string name = line.substr(0, space);
      std::string_view value;
      if (space != std::string::npos) {
        value = std::string_view(line).substr(space + 1);
        while (!value.empty() && (value[0] == ' ' || value[0] == '\t'))
          value.remove_prefix(1);
      }
      unsigned long v = 0;
      if (resolved) {
        error(lineNo, "directives come before the first entry");
      } else if (name == "%kind") {
        if (sawKind || !ParseNumber(value, 1, &v))
          error(lineNo, sawKind ? "a second %kind" : "%kind takes 0 or 1");
        doc->kind = static_cast<int>(v);
        sawKind = true;
      } else if (name == "%codepage") {
        if (sawCodePage || !ParseNumber(value, 65535, &v) || v == 0)
          error(lineNo, sawCodePage ? "a second %codepage"
                                    : "%codepage takes a code page number "
                                      "such as 1252 or 936");
        directiveCodePage = static_cast<unsigned>(v);
        codePageLine = lineNo;
        sawCodePage = true;
      } else if (name == "%preamble") {
        if (sawPreamble || !ParseNumber(value, 65535, &v))
          error(lineNo, sawPreamble ? "a second %preamble"
                                    : "%preamble takes a record count, 0 to "
                                      "65535");
        doc->preamble = true;
        doc->preambleRecords = static_cast<uint16_t>(v);
        sawPreamble = true;
      } else if (name == "%duplicates") {
        if (sawDuplicates || (value != "keep" && value != "merge"))
          error(lineNo, sawDuplicates ? "a second %duplicates"
                                      : "%duplicates takes keep or merge");
        doc->duplicates =
            value == "merge" ? Duplicates::kMerge : Duplicates::kKeep;
        sawDuplicates = true;
      } else {
        error(lineNo, "unknown directive " + name +
                          " (directives are %kind, %codepage, %preamble, "
                          "%duplicates)");
      }
      continue;
    }

    // Any line reaching here, even an indented comment or a line in error, ends the directives and
    // fixes the code page.
    resolve(lineNo);
    std::string message;
    if (line[0] != ' ' && line[0] != '\t') {
      // The previous entry is closed first, so the '=' lines gathered so far go to it.
      finishEntry();
      headText = line;
      SourceEntry e;
      e.line = lineNo;
      if (!decoder.Decode(line, Context::kHeadWord, &e.entry.headWord,
                          &message)) {
        error(lineNo, "head word: " + message);
        // The throwaway entry keeps this head word's indented lines from landing in the previous
        // entry; they are still checked but not stored.
        discarded = SourceEntry();
        current = &discarded;
        continue;
      }
      doc->entries.push_back(std::move(e));
      current = &doc->entries.back();
      continue;
    }

    std::string_view part(line);
    while (part[0] == ' ' || part[0] == '\t') part.remove_prefix(1);
    // Tested before !current, so indented comments may come before the first head word. Trailing
    // blanks were stripped, so part is never empty here.
    if (part[0] == '#') continue;
    if (!current) {
      error(lineNo, "an indented line before the first head word");
      continue;
    }
    // Errors in an entry's lines name the entry by its head word.
    auto entryError = [&](std::string m) {
      error(lineNo, "'" + headText + "': " + m);
    };
    // The text after a one-character prefix or a token, less one blank.
    auto rest = [](std::string_view s, size_t n) {
      // Only one blank is removed: for "-   x" the text is "  x", which is how printed texts keep
      // their leading blanks.
      s.remove_prefix(n);
      if (!s.empty() && (s[0] == ' ' || s[0] == '\t')) s.remove_prefix(1);
      return s;
    };
    std::string bytes;
    WriterEntry& entry = current->entry;
    if (part[0] == '/') {
      // "/" alone is refused; "//" gives an empty phonetic text.
      if (part.size() < 2 || part.back() != '/') {
        entryError("a phonetic line is written /text/");
        continue;
      }
      if (!decoder.Decode(part.substr(1, part.size() - 2),
                          Context::kEntryText, &bytes, &message)) {
        entryError("phonetic text: " + message);
        continue;
      }
      // The phonetic bytes enclose the text on both sides; PrintSource looks for them in pairs.
      entry.text.push_back(static_cast<char>(DICT_TEXT_PHONETIC));
      entry.text += bytes;
      entry.text.push_back(static_cast<char>(DICT_TEXT_PHONETIC));
    } else if (part[0] == '-') {
      if (!decoder.Decode(rest(part, 1), Context::kEntryText, &bytes,
                          &message)) {
        entryError(message);
        continue;
      }
      // No marker byte: after a sense line this text joins that sense's text and prints back
      // inside the sense line with the same bytes.
      entry.text += bytes;
    } else if (part[0] == '=') {
      if (!decoder.Decode(rest(part, 1), Context::kExtended, &bytes,
                          &message)) {
        entryError("extended text: " + message);
        continue;
      }
      // Only gathered here; finishEntry joins them when the entry ends.
      extendedLines.push_back(std::move(bytes));
    } else {
      const size_t space = part.find_first_of(" \t");
      const std::string_view token = part.substr(0, space);
      int marker = 0;
      for (int m = DICT_TEXT_POS_FIRST; m <= DICT_TEXT_POS_LAST; ++m)
        if (token == PartOfSpeechAbbreviation(static_cast<unsigned char>(m)))
          marker = m;
      if (marker == 0) {
        entryError("'" + std::string(token) +
                          "' is no part of speech; a sense line begins with "
                          "one of " + SenseLineAbbreviations() +
                          " and a blank; plain text begins with '-'");
        continue;
      }
      if (!decoder.Decode(rest(part, token.size()), Context::kEntryText,
                          &bytes, &message)) {
        entryError(message);
        continue;
      }
      entry.text.push_back(static_cast<char>(marker));
      entry.text += bytes;
    }
  }
  // The last entry has no following head word to close it, and a text of directives only still
  // needs a code page.
  finishEntry();
  resolve(lineNo);
  // Errors past maxErrors still count, so the result is false whenever any was found.
  return errorCount == 0;
}

std::string PrintSource(const SourceDocument& doc) {
  const unsigned cp = doc.codePage;
  std::string out =
      "# Lexora dictionary source, UTF-8 (docs/source-format.md).\n";
  // -1 means the source named no kind, so none is printed.
  if (doc.kind >= 0) out += "%kind " + std::to_string(doc.kind) + "\n";
  out += "%codepage " + std::to_string(cp) + "\n";
  if (doc.preamble)
    out += "%preamble " + std::to_string(doc.preambleRecords) + "\n";
  {
    // The views point into doc's head words, which outlive the set; the first repeat adds
    // "%duplicates keep" once. doc.duplicates itself is not printed.
    std::unordered_set<std::string_view> heads;
    for (const SourceEntry& e : doc.entries) {
      if (heads.insert(e.entry.headWord).second) continue;
      out += "# Some head words are stored twice; a look-up finds the "
             "first.\n%duplicates keep\n";
      break;
    }
  }
  for (size_t n = 0; n < doc.entries.size(); ++n) {
    const WriterEntry& e = doc.entries[n].entry;
    // An empty line would be no head word at all.
    out += "\n" +
           (e.headWord.empty() ? std::string("\\e")
                               : Encode(e.headWord, cp, Context::kHeadWord)) +
           "\n";
    const std::string& t = e.text;
    // The byte at i is never tested, since segments scan from i + 1.
    auto isBreak = [&](size_t j) {
      const unsigned char b = static_cast<unsigned char>(t[j]);
      return (b >= DICT_TEXT_POS_FIRST && b <= DICT_TEXT_POS_LAST) ||
             b == DICT_TEXT_PHONETIC;
    };
    for (size_t i = 0; i < t.size();) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      if (c == DICT_TEXT_PHONETIC) {
        const size_t close = t.find(static_cast<char>(DICT_TEXT_PHONETIC), i + 1);
        // A phonetic byte with no later partner is not printed as /text/ but starts an ordinary
        // segment.
        if (close != std::string::npos) {
          out += "  /" +
                 Encode(t.substr(i + 1, close - i - 1), cp, Context::kEntryText) +
                 "/\n";
          i = close + 1;
          continue;
        }
      }
      size_t j = i + 1;
      while (j < t.size() && !isBreak(j)) ++j;
      // With an empty body no blank follows the abbreviation; the parser then reads an empty rest.
      if (c >= DICT_TEXT_POS_FIRST && c <= DICT_TEXT_POS_LAST) {
        const std::string body =
            Encode(t.substr(i + 1, j - i - 1), cp, Context::kEntryText);
        out += std::string("  ") + PartOfSpeechAbbreviation(c) +
               (body.empty() ? "" : " " + body) + "\n";
      } else {
        // Text before the first marker, or after an unpaired phonetic byte, prints as a '-' line.
        const std::string body = Encode(t.substr(i, j - i), cp, Context::kEntryText);
        out += "  - " + body + "\n";
      }
      i = j;
    }
    if (e.hasExtended) {
      // Each '\n' starts a new '=' line; an empty piece prints as "  =", which parses back as an
      // empty line, so blank lines inside the extended text survive.
      size_t from = 0;
      for (;;) {
        const size_t nl = e.extended.find('\n', from);
        const std::string piece = Encode(
            e.extended.substr(from, nl == std::string::npos ? std::string::npos
                                                            : nl - from),
            cp, Context::kExtended);
        out += piece.empty() ? "  =\n" : "  = " + piece + "\n";
        if (nl == std::string::npos) break;
        from = nl + 1;
      }
    }
  }
  return out;
}

std::string BytesForMessage(const std::string& bytes, unsigned cp) {
  std::string out;
  // No context rules apply here: among ASCII bytes only controls and 0x7F are escaped, and a
  // backslash stays single.
  for (const Unit& u : Units(bytes, cp)) {
    if (u.ascii < 0)
      out += u.printed;
    else if (u.ascii < 0x20 || u.ascii == 0x7F)
      out += Hex(static_cast<unsigned char>(u.ascii));
    else
      out.push_back(static_cast<char>(u.ascii));
  }
  return out;
}

}  // namespace lexora

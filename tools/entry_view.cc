#include "tools/entry_view.h"

#include "format/part_of_speech.h"
#include "tools/text_wrap.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

constexpr int kIndent = 2;            // a sense group's first line
constexpr int kPlainHanging = 4;      // later lines of text without a marker
constexpr int kExtendedIndent = 4;
constexpr int kExtendedHanging = 6;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The part of speech that opens group: its text up to and with the first
// '.', when that is an abbreviation of the component's table.
std::string_view MarkerOf(std::string_view group) {
  const size_t dot = group.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view candidate = group.substr(0, dot + 1);
  for (const std::string_view abbreviation : kPartOfSpeechTable)
    if (candidate == abbreviation) return candidate;
  return {};
}

// Where sense number n begins in text at or after from: "n. " after a
// blank, and the first sense at the start of the text or after a lead
// that ends in ':' ("past tense of go: 1. ..."), so that a number in a
// sentence is not taken for a sense; npos when it does not.
size_t FindSense(std::string_view text, int n, size_t from) {
  const std::string number = std::to_string(n) + ". ";
  for (size_t at = text.find(number, from); at != std::string_view::npos;
       at = text.find(number, at + 1)) {
    if (at == 0) return at;
    if (text[at - 1] != ' ') continue;
    if (n > 1 || (at >= 2 && text[at - 2] == ':')) return at;
  }
  return std::string_view::npos;
}

// line with the bytes [at, at + n) between start and the palette's reset.
std::string PaintAt(const std::string& line, size_t at, size_t n,
                    std::string_view start, const Palette& palette) {
  if (start.empty() || n == 0 || at + n > line.size()) return line;
  return line.substr(0, at) + Paint(start, line.substr(at, n), palette) +
         line.substr(at + n);
}

// One line of the view: text after indent blanks, broken to width with
// its later lines after hanging blanks; the marker (at the start of text)
// and the sense number after it coloured.
std::string ViewLine(const std::string& marker, const std::string& number,
                     const std::string& rest, int indent, int hanging,
                     int width, const Palette& palette) {
  std::string text = marker;
  if (!marker.empty() && (!number.empty() || !rest.empty())) text += ' ';
  const size_t numberAt = text.size();
  text += number;
  if (!number.empty() && !rest.empty()) text += ' ';
  text += rest;
  std::string line = WrapLine(text, indent, hanging, width);
  // The first line holds the marker and the number whole: no line is
  // broken before 16 columns of text.
  const size_t base = static_cast<size_t>(indent);
  line = PaintAt(line, base + numberAt, number.size(), palette.number, palette);
  line = PaintAt(line, base, marker.size(), palette.marker, palette);
  return line + "\n";
}

// A sense "12. text" as its number "12." and its text.
void SplitNumber(const std::string& sense, std::string* number,
                 std::string* text) {
  const size_t dot = sense.find(". ");
  *number = sense.substr(0, dot + 1);
  *text = std::string(Trim(std::string_view(sense).substr(dot + 2)));
}

std::string GroupView(std::string_view group, int width,
                      const Palette& palette) {
  const SenseGroup g = SplitSenseGroup(group);
  const int markerColumns =
      g.marker.empty() ? 0 : static_cast<int>(g.marker.size()) + 1;
  const int senseIndent = kIndent + markerColumns;
  if (g.senses.empty()) {
    const int hanging = g.marker.empty() ? kPlainHanging : senseIndent;
    return ViewLine(g.marker, "", g.lead, kIndent, hanging, width, palette);
  }
  std::string out;
  size_t first = 0;
  std::string number, text;
  if (!g.lead.empty() || !g.marker.empty()) {
    if (g.lead.empty()) {
      // The first sense goes on the marker's line.
      SplitNumber(g.senses[0], &number, &text);
      out += ViewLine(g.marker, number, text, kIndent,
                      senseIndent + static_cast<int>(number.size()) + 1,
                      width, palette);
      first = 1;
    } else {
      out += ViewLine(g.marker, "", g.lead, kIndent, senseIndent, width,
                      palette);
    }
  }
  for (size_t i = first; i < g.senses.size(); ++i) {
    SplitNumber(g.senses[i], &number, &text);
    out += ViewLine("", number, text, senseIndent,
                    senseIndent + static_cast<int>(number.size()) + 1, width,
                    palette);
  }
  return out;
}

}  // namespace

SenseGroup SplitSenseGroup(std::string_view group) {
  SenseGroup g;
  g.marker = std::string(MarkerOf(group));
  const std::string_view rest = Trim(group.substr(g.marker.size()));
  size_t start = FindSense(rest, 1, 0);
  if (start == std::string_view::npos) {
    g.lead = std::string(rest);
    return g;
  }
  g.lead = std::string(Trim(rest.substr(0, start)));
  for (int n = 2;; ++n) {
    const size_t next = FindSense(rest, n, start + 1);
    const size_t end = next == std::string_view::npos ? rest.size() : next;
    g.senses.emplace_back(Trim(rest.substr(start, end - start)));
    if (next == std::string_view::npos) break;
    start = next;
  }
  return g;
}

std::string EntryView(const LexiconAnswer& a, int width, const Palette& palette) {
  std::string out = Paint(palette.title, TerminalSafe(a.title), palette);
  if (!a.phonetic.empty())
    out += "  " +
           Paint(palette.phonetic, "/" + TerminalSafe(a.phonetic) + "/", palette);
  out += "\n";
  // One sense group a line: each ends in ';', which the view leaves out.
  const std::string explain = TerminalSafe(a.explain);
  size_t start = 0;
  while (start < explain.size()) {
    size_t end = explain.find(';', start);
    if (end == std::string::npos) end = explain.size();
    const std::string_view group =
        Trim(std::string_view(explain).substr(start, end - start));
    if (!group.empty()) out += GroupView(group, width, palette);
    start = end + 1;
  }
  if (!a.extended.empty()) {
    out += std::string(kIndent, ' ') +
           Paint(palette.label, "extended:", palette) + "\n";
    const std::string extended = TerminalSafe(a.extended);
    size_t s = 0;
    while (s < extended.size()) {
      size_t e = extended.find('\n', s);
      if (e == std::string::npos) e = extended.size();
      out += WrapLine(extended.substr(s, e - s), kExtendedIndent,
                      kExtendedHanging, width) +
             "\n";
      s = e + 1;
    }
  }
  return out;
}

std::string MissView(const std::string& asked, const LexiconAnswer& a,
                     const Palette& palette, const std::string& nearestFrom) {
  std::string out = asked + ": ";
  if (a.match == MatchKind::kNearest && nearestFrom.empty())
    out += Paint(palette.miss, "not in the dictionary", palette) +
           "; the nearest head word is " + TerminalSafe(a.title) + "\n";
  else if (a.match == MatchKind::kNearest)
    out += Paint(palette.miss, "not in the dictionaries", palette) +
           "; the nearest head word is " + TerminalSafe(a.title) + " (in " +
           nearestFrom + ")\n";
  else
    out += Paint(palette.miss, "not found", palette) + "\n";
  if (!a.suggestions.empty()) {
    out += "  " + Paint(palette.label, "did you mean:", palette) + " ";
    for (size_t i = 0; i < a.suggestions.size(); ++i)
      out += (i == 0 ? "" : ", ") +
             Paint(palette.title, TerminalSafe(a.suggestions[i]), palette);
    out += "?\n";
  }
  return out;
}

}  // namespace lexora::tools

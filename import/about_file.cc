/*
 * Writes and reads the about file kept beside a dictionary. FormatAbout writes header lines, each
 * flattened by OneLine, then an empty line and the description. ReadAbout reverses this: it cleans
 * the bytes with CleanText, reads "key: value" lines up to the first empty line and keeps the rest
 * as the description. FormatTie writes the "dictionary" value and ParseTie reads it back, and
 * ReadAbout compares the tie with the one computed from the dictionary file itself. A missing
 * title or a tie that does not match throws away everything read.
 */
#include "import/about_file.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/codepage.h"
#include "reader/file_bytes.h"

namespace lexora::import {

namespace {

// One line: no line ends or other control characters.
std::string OneLine(const std::string& s) {
  std::string out;
  // Control bytes, '\n' among them, become blanks rather than vanishing, so a value can never
  // start a new header line or end the header early.
  for (char c : s) out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
  return out;
}

// Valid UTF-8 without control characters (C0, DEL and C1, which a
// terminal may take as commands) but line ends and tabs.
std::string CleanText(const std::string& s) {
  std::u16string kept;
  for (char16_t c : platform::Utf8ToWide(s)) {
    // Filters UTF-16 units, so characters above U+FFFF pass as surrogate pairs, since those units
    // are above 0xA0. '\r' is dropped, so a CRLF file reads as LF.
    if ((c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7F && c < 0xA0))
      continue;
    kept.push_back(c);
  }
  return platform::WideToUtf8(kept);
}

// The value of the "dictionary" line.
std::string FormatTie(const DictionaryTie& tie) {
  char checksum[17];
  // Sixteen zero-padded hex digits plus the terminator. For example, size 1234 and checksum 0x2a
  // give "1234 bytes, checksum 000000000000002a".
  std::snprintf(checksum, sizeof checksum, "%016llx",
                static_cast<unsigned long long>(tie.checksum));
  return std::to_string(tie.size) + " bytes, checksum " + checksum;
}

// Reads the value of a "dictionary" line as FormatTie writes it; false for
// anything else, a number too large for 64 bits among it.
bool ParseTie(std::string_view value, DictionaryTie* tie) {
  constexpr std::string_view kBetween = " bytes, checksum ";
  const char* end = value.data() + value.size();
  // from_chars reports an error when there are no digits or the value does not fit the field.
  auto size = std::from_chars(value.data(), end, tie->size);
  if (size.ec != std::errc()) return false;
  const std::string_view rest(size.ptr, static_cast<size_t>(end - size.ptr));
  if (rest.substr(0, kBetween.size()) != kBetween) return false;
  const char* hex = size.ptr + kBetween.size();
  // Base 16 takes either letter case and no "0x". The ptr == end test rejects anything after the
  // digits. The digit count is not fixed, so "5 bytes, checksum 2a" also parses.
  auto checksum = std::from_chars(hex, end, tie->checksum, 16);
  return checksum.ec == std::errc() && checksum.ptr == end;
}

}  // namespace

std::string AboutPath(const std::string& dictPath) {
  const size_t slash = dictPath.find_last_of('/');
  // A dot counts only after the last slash. "a/b.dic" gives "a/b.about", while "a/b.txt" gives
  // "a/b.txt.about" and "d.v2/words" gives "d.v2/words.about".
  const size_t dot = dictPath.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      dictPath.substr(dot) == ".dic")
    return dictPath.substr(0, dot) + ".about";
  return dictPath + ".about";
}

std::string FormatAbout(const About& a) {
  std::string out = "title: " + OneLine(a.title) + "\n";
  // Empty optional fields are left out. The title line is always written, but ReadAbout treats an
  // empty title as no file.
  if (!a.source.empty()) out += "source: " + OneLine(a.source) + "\n";
  if (!a.licence.empty()) out += "licence: " + OneLine(a.licence) + "\n";
  if (!a.importedFrom.empty())
    out += "imported from: " + OneLine(a.importedFrom) + "\n";
  if (a.tied) out += "dictionary: " + FormatTie(a.dictionary) + "\n";
  // The description is not flattened: the reader stops its header at the first empty line, so
  // anything after that line is taken as it is. The result always ends in '\n'.
  out += "\n" + a.description;
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

AboutStatus ReadAbout(const std::string& dictPath, About* about) {
  *about = About();
  uint64_t size = 0;
  std::string error;
  std::FILE* f = OpenRegularFile(AboutPath(dictPath), &size, &error);
  if (f == nullptr) return AboutStatus::kNone;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
  // The size is checked before the buffer is allocated. The resize keeps only what fread returned,
  // so a short read leaves no zero bytes.
  if (size > kMaxAboutBytes) return AboutStatus::kNone;
  std::string bytes(static_cast<size_t>(size), '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  const std::string text = CleanText(bytes);
  size_t pos = 0;
  bool tieRead = true;  // every "dictionary" line read names one tie
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // The first empty line ends the header. Lines without ": " and unknown keys are skipped, and a
    // repeated key keeps the last value.
    if (line.empty()) break;
    const size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const std::string value = OneLine(line.substr(colon + 2));
    if (key == "title") about->title = value;
    else if (key == "source") about->source = value;
    else if (key == "licence") about->licence = value;
    else if (key == "imported from") about->importedFrom = value;
    else if (key == "dictionary") {
      DictionaryTie tie;
      // An unreadable tie, or a second tie that differs from the first, marks the file as
      // another's. tied is set even then, so the check below still runs.
      if (!ParseTie(value, &tie) || (about->tied && !(tie == about->dictionary)))
        tieRead = false;
      about->tied = true;
      about->dictionary = tie;
    }
  }
  // When the file ends without the empty line, pos passes the end and the description stays empty.
  if (pos < text.size()) about->description = text.substr(pos);
  if (about->title.empty()) {
    *about = About();
    return AboutStatus::kNone;
  }
  if (about->tied) {
    DictionaryTie actual;
    // Failing to compute the dictionary's own tie, for example because the dictionary is missing,
    // also counts as another dictionary.
    if (!tieRead || !TieOfDictionaryFile(dictPath, &actual, &error) ||
        !(actual == about->dictionary)) {
      *about = About();
      return AboutStatus::kOtherDictionary;
    }
  }
  return AboutStatus::kRead;
}

std::string StaleAboutNote(const std::string& dictPath) {
  return "'" + AboutPath(dictPath) +
         "' not read: it describes another dictionary, or this one before "
         "it changed";
}

}  // namespace lexora::import

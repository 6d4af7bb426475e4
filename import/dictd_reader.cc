/*
 * Imports a dictd database from its index text and body bytes. ReadDictd reads index lines of head
 * word, base-64 offset and base-64 length separated by tabs, and each line's slice of the body
 * becomes an entry through SplitHeadLine. "00-database" fields are not entries: they supply the
 * title, source, about text and licence. Any line past a limit on head word size, definition size,
 * total definition bytes or entry count refuses the whole input with an error naming the line.
 */
#include "import/dictd_reader.h"

#include <cstring>

#include "import/definition_text.h"

namespace lexora::import {

namespace {

// What a database says about itself: "00-database-NAME", or in dictfmt's
// older spelling "00databaseNAME"; NAME then lower case without '-'.
bool DatabaseField(std::string_view word, std::string* name) {
  std::string_view rest;
  // substr clips short words, so no length check is needed. "00-database-short" and
  // "00databaseshort" both give "short".
  if (word.substr(0, 12) == "00-database-")
    rest = word.substr(12);
  else if (word.substr(0, 10) == "00database")
    rest = word.substr(10);
  else
    return false;
  name->clear();
  for (char c : rest)
    if (c != '-') name->push_back(c);
  return true;
}

// The definition of a database field, without the line that names the
// field where it begins with one, and without the indentation of the rest.
std::string FieldText(std::string_view definition) {
  // Leading line ends are skipped, a first line starting "00" is dropped, up to three leading
  // spaces go from each line, and blanks and line ends around the result are trimmed.
  while (!definition.empty() && definition[0] == '\n')
    definition.remove_prefix(1);
  if (definition.substr(0, 2) == "00") {
    const size_t nl = definition.find('\n');
    definition = nl == std::string_view::npos ? std::string_view()
                                              : definition.substr(nl + 1);
  }
  std::string_view rest = definition;
  std::string out;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    size_t skip = 0;
    while (skip < line.size() && skip < 3 && line[skip] == ' ') ++skip;
    out.append(line.substr(skip));
    out.push_back('\n');
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
    out.pop_back();
  while (!out.empty() && (out[0] == '\n' || out[0] == ' ')) out.erase(0, 1);
  return out;
}

}  // namespace

// Each character's value is its place in kDigits. "Bc" gives 1*64+28 = 92. Empty text or more than
// 8 digits is refused, and the '\0' test stops strchr from matching the terminator.
bool DecodeDictdNumber(std::string_view text, uint64_t* value) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.empty() || text.size() > 8) return false;  // 8 digits: 2^48
  uint64_t v = 0;
  for (char c : text) {
    const char* at = c == '\0' ? nullptr : std::strchr(kDigits, c);
    if (at == nullptr) return false;
    v = v * 64 + static_cast<uint64_t>(at - kDigits);
  }
  *value = v;
  return true;
}

bool ReadDictd(std::string_view index, std::string_view body,
               ImportedDictionary* out, std::string* error,
               uint64_t maxDefinitionTotal) {
  *out = ImportedDictionary();
  std::string shortName, longName, info, url;
  size_t lineNo = 0;
  uint64_t definitionBytes = 0;  // of all the definitions read so far
  // Empty lines are skipped but still counted in lineNo, which starts at 1, and a trailing '\r' is
  // dropped so CRLF indexes read.
  for (size_t pos = 0; pos < index.size();) {
    size_t end = index.find('\n', pos);
    if (end == std::string_view::npos) end = index.size();
    std::string_view line = index.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      *error = "index line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    const size_t tab1 = line.find('\t');
    const size_t tab2 =
        tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos)
      return fail("a line holds a head word, an offset and a length, "
                  "separated by tabs");
    const std::string_view word = line.substr(0, tab1);
    std::string_view lengthText = line.substr(tab2 + 1);
    // dictd allows a fourth field (the head word as shown); it is not read.
    lengthText = lengthText.substr(0, lengthText.find('\t'));
    uint64_t offset = 0, length = 0;
    if (!DecodeDictdNumber(line.substr(tab1 + 1, tab2 - tab1 - 1), &offset) ||
        !DecodeDictdNumber(lengthText, &length))
      return fail("the offset or the length is no base-64 number");
    if (word.size() > kMaxHeadWordBytes)
      return fail("the head word is " + std::to_string(word.size()) +
                  " bytes long; at most " + std::to_string(kMaxHeadWordBytes) +
                  " are read");
    // offset is checked first, so body.size() - offset cannot wrap. With a 100-byte body, offset
    // 90 and length 20, the line is refused.
    if (offset > body.size() || length > body.size() - offset)
      return fail("the definition (offset " + std::to_string(offset) +
                  ", length " + std::to_string(length) +
                  ") runs past the end of the body (" +
                  std::to_string(body.size()) + " bytes)");
    if (length > kMaxDefinitionBytes)
      return fail("the definition is " + std::to_string(length) +
                  " bytes long; at most " +
                  std::to_string(kMaxDefinitionBytes) + " are read");
    // The subtraction avoids overflow and never wraps, since definitionBytes only grows by lengths
    // that passed this test. Database fields count toward the total too.
    if (length > maxDefinitionTotal - definitionBytes)
      return fail("the definitions add up to more than " +
                  std::to_string(maxDefinitionTotal) +
                  " bytes; no more are read");
    definitionBytes += length;
    const std::string_view definition = body.substr(offset, length);
    std::string field;
    // Unknown fields are skipped, and a repeated field keeps its last value. Fields count toward
    // the byte total but not toward the entries.
    if (DatabaseField(word, &field)) {
      if (field == "short") shortName = FieldText(definition);
      else if (field == "long") longName = FieldText(definition);
      else if (field == "info") info = FieldText(definition);
      else if (field == "url") url = FieldText(definition);
      continue;
    }
    // The check comes before the push, so the count never exceeds kMaxEntries.
    if (out->entries.size() == kMaxEntries)
      return fail("more than " + std::to_string(kMaxEntries) +
                  " entries; no more are read");
    ImportedEntry e;
    e.word = std::string(word);
    e.ownEntry = SplitHeadLine(e.word, definition, &e.phonetic, &e.definition);
    out->entries.push_back(std::move(e));
  }
  // An index holding only database fields is refused.
  if (out->entries.empty()) {
    *error = "the index names no entries";
    return false;
  }
  out->title = FirstLine(shortName);
  out->source = FirstLine(url);
  // Long name and info are joined by an empty line when both exist; the licence is searched only
  // in this text.
  out->about = longName.empty() ? info
               : info.empty()   ? longName
                                : longName + "\n\n" + info;
  out->licence = FindLicence(out->about);
  return true;
}

}  // namespace lexora::import

/*
 * Loads the everyday-word source: the text is parsed as a dictionary source, then each entry's
 * text is split into an optional phonetic text and sense groups by its marker bytes. The first
 * error of any kind stops the whole load. Its message is prefixed with the line and, from
 * LoadCoreEnglish, with the file's path.
 */
#include "importer/core_english.h"

#include <fstream>
#include <set>
#include <sstream>

#include "format/format.h"
#include "format/part_of_speech.h"
#include "writer/source_format.h"

namespace lexora::wordnet {

namespace {

std::string LineMessage(int line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

// Lower-cases ASCII only; bytes above 127 are left as they are.
std::string FoldCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Splits an entry text into its phonetic text and sense groups.
bool SplitEntryText(const std::string& text, CoreEntry* e, std::string* error) {
  // The text is read by marker bytes: a phonetic marker opens text up to the next phonetic marker,
  // and a part-of-speech marker opens a sense that runs up to the next marker of either kind.
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == DICT_TEXT_PHONETIC) {
      const size_t close = text.find(static_cast<char>(DICT_TEXT_PHONETIC), i + 1);
      // Fails on a second phonetic text, on one that follows a sense, or on one with no closing
      // marker.
      if (!e->phonetic.empty() || !e->groups.empty() || close == std::string::npos) {
        *error = "the phonetic text must come once, before the senses";
        return false;
      }
      e->phonetic = text.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (!IsPartOfSpeechMarker(c)) {
      *error = c == ';' || c == DICT_TEXT_ELLIPSIS
                   ? "a sense holds ';' or \"...\""
                   : "text outside a sense line";
      return false;
    }
    size_t end = i + 1;
    while (end < text.size() &&
           !IsPartOfSpeechMarker(static_cast<unsigned char>(text[end])) &&
           static_cast<unsigned char>(text[end]) != DICT_TEXT_PHONETIC)
      ++end;
    const std::string sense = text.substr(i + 1, end - i - 1);
    for (char s : sense)
      if (static_cast<unsigned char>(s) < 32 || s == ';') {
        *error = "a sense holds ';', \"...\" or a control character";
        return false;
      }
    if (sense.empty()) {
      *error = "an empty sense";
      return false;
    }
    // Senses join the last group while their marker repeats, and a new marker starts a group even
    // if it was seen earlier: markers n, n, v, n give groups n (2 senses), v, n.
    if (e->groups.empty() || e->groups.back().marker != c)
      e->groups.push_back({c, {}});
    e->groups.back().senses.push_back(sense);
    i = end;
  }
  if (e->groups.empty()) {
    *error = "no sense";
    return false;
  }
  return true;
}

}  // namespace

bool ParseCoreEnglish(const std::string& text, std::vector<CoreEntry>* out,
                      std::string* error) {
  out->clear();
  SourceDocument doc;
  std::vector<SourceError> errors;
  if (!ParseSource(text, 1252, 1252, &doc, &errors)) {
    *error = errors.empty() ? "not a dictionary source"
                            : LineMessage(errors[0].line, errors[0].message);
    return false;
  }
  std::set<std::string> heads;
  for (const SourceEntry& s : doc.entries) {
    CoreEntry e;
    e.head = s.entry.headWord;
    e.line = s.line;
    if (s.entry.hasExtended) {
      *error = LineMessage(s.line, "'" + e.head + "': no extended text here, the importer makes it");
      return false;
    }
    // The key puts the folded head first, so the set orders heads case-insensitively, but the
    // exact head follows it. Only heads equal byte for byte count as entered twice: "It" and "it"
    // both pass.
    if (!heads.insert(FoldCase(e.head) + '\0' + e.head).second) {
      *error = LineMessage(s.line, "'" + e.head + "' is entered twice");
      return false;
    }
    std::string why;
    if (!SplitEntryText(s.entry.text, &e, &why)) {
      *error = LineMessage(s.line, "'" + e.head + "': " + why);
      return false;
    }
    out->push_back(std::move(e));
  }
  return true;
}

bool LoadCoreEnglish(const std::string& path, std::vector<CoreEntry>* out,
                     std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // Only a read error (bad) fails here.
  if (in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  // A parse error gets the path put before its line message.
  if (!ParseCoreEnglish(text.str(), out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace lexora::wordnet

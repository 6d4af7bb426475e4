/*
 * Reads the WORD<TAB>COUNT list into a map of lower-case words. Load reads the whole file first,
 * and ParseWordFrequencies then splits it into lines, stopping at the first bad one; Load prefixes
 * that line's message with the path.
 */
#include "importer/word_frequency.h"

#include <fstream>
#include <sstream>

namespace lexora::wordnet {

bool ParseWordFrequencies(const std::string& text, WordFrequencies* out,
                          std::string* error) {
  out->clear();
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    // The word must not be empty and the count must be one to twelve decimal digits; line numbers
    // count blank lines too.
    bool good = tab != std::string::npos && tab > 0 && tab + 1 < line.size() &&
                line.size() - tab - 1 <= 12;
    long count = 0;
    for (size_t i = tab + 1; good && i < line.size(); ++i) {
      if (line[i] < '0' || line[i] > '9') good = false;
      else count = count * 10 + (line[i] - '0');
    }
    if (!good) {
      *error = "line " + std::to_string(number) + ": not WORD<TAB>COUNT";
      return false;
    }
    std::string word = line.substr(0, tab);
    for (char& c : word)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    (*out)[word] += count;
  }
  return true;
}

bool LoadWordFrequencies(const std::string& path, WordFrequencies* out,
                         std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    *error = "cannot read " + path;
    return false;
  }
  if (!ParseWordFrequencies(text.str(), out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace lexora::wordnet

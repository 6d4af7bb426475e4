#include "tools/input_lines.h"

#include <cstring>

namespace lexora::tools {

// Goes by blocks: fgets stops at the line feed (leaving what follows it
// for the next line) and cannot show where, in data that may hold NULs,
// it stopped; the block is filled with other bytes first, so that the
// only line feed in it after the call is the line's own.
void SkipRestOfLine(std::FILE* f) {
  char block[65536];
  for (;;) {
    std::memset(block, 'x', sizeof block);
    if (std::fgets(block, sizeof block, f) == nullptr) return;
    if (std::memchr(block, '\n', sizeof block) != nullptr) return;
  }
}

std::string CutAtWholeCharacter(const std::string& text) {
  size_t start = text.size();
  // The last character's first byte: at most three continuation bytes back.
  while (start > 0 && text.size() - start < 4 &&
         (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    --start;
  if (start == 0) return text;
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (lead >= 0xC0 && text.size() - (start - 1) < length)
    return text.substr(0, start - 1);
  return text;
}

bool ReadInputLine(std::FILE* f, size_t maxBytes, std::string* line,
                   bool* tooLong) {
  line->clear();
  *tooLong = false;
  int c = std::getc(f);
  if (c == EOF) return false;
  // One byte more than maxBytes is kept: it may be the CR of a line of
  // maxBytes.
  while (c != EOF && c != '\n') {
    if (line->size() > maxBytes) {
      *tooLong = true;
      std::ungetc(c, f);
      break;
    }
    line->push_back(static_cast<char>(c));
    c = std::getc(f);
  }
  if (!*tooLong && !line->empty() && line->back() == '\r') line->pop_back();
  if (line->size() > maxBytes) {
    // Its line feed, when it was read already, goes back for
    // SkipRestOfLine to take.
    if (!*tooLong && c == '\n') std::ungetc(c, f);
    *tooLong = true;
    *line = CutAtWholeCharacter(line->substr(0, maxBytes));
  }
  return true;
}

}  // namespace lexora::tools

// Reading words from standard input one line at a time, holding no more
// of a line than any word can be.
#ifndef LEXORA_TOOLS_INPUT_LINES_H_
#define LEXORA_TOOLS_INPUT_LINES_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace lexora::tools {

// No head word is longer than 255 bytes in its code page, under 800 bytes
// as UTF-8: a line longer than this is no word of any dictionary.
constexpr size_t kMaxInputLineBytes = 2048;

// Reads the next line of f, up to a line feed or the end, without the line
// feed or a CR before it. A line of at most maxBytes goes into *line whole
// and *tooLong is false. A longer one is known as soon as maxBytes + 2 of
// its bytes are read: *line is then its first maxBytes bytes, less an
// incomplete UTF-8 character at the end, *tooLong is true, and the rest is
// left unread for SkipRestOfLine. Returns false at the end of f (or on a
// read error: see ferror) when no line was begun.
bool ReadInputLine(std::FILE* f, size_t maxBytes, std::string* line,
                   bool* tooLong);

// Reads and drops the rest of the line of a ReadInputLine that found it too
// long, up to and including its line feed, holding none of it.
void SkipRestOfLine(std::FILE* f);

// text without an incomplete UTF-8 character at its end.
std::string CutAtWholeCharacter(const std::string& text);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_INPUT_LINES_H_

// Lines of UTF-8 text broken to fit a terminal's width.
#ifndef LEXORA_TOOLS_TEXT_WRAP_H_
#define LEXORA_TOOLS_TEXT_WRAP_H_

#include <string>

namespace lexora::tools {

// The columns a character takes on a terminal: 2 for the wide characters
// of East Asian scripts, 0 for combining marks, 1 for the others.
int CharacterColumns(char32_t c);

// text (UTF-8, one line without its line feed) after indent blanks, broken
// into lines of at most width columns, each after a later line's
// hangingIndent blanks, joined by line feeds. A line breaks at a run of
// blanks (which it drops) or next to a wide character; a run without
// either that does not fit is cut between characters. With width 0, or a
// width that leaves fewer than 16 columns after hangingIndent, the line is
// given unbroken. Invalid UTF-8 bytes count one column each.
std::string WrapLine(const std::string& text, int indent, int hangingIndent,
                     int width);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_TEXT_WRAP_H_

// Colour in the readable output: whether to use it (--color and
// NO_COLOR), and the escape sequences of each part of an entry.
#ifndef LEXORA_TOOLS_COLOUR_H_
#define LEXORA_TOOLS_COLOUR_H_

#include <string>
#include <string_view>

namespace lexora::tools {

enum class ColourChoice { kAuto, kAlways, kNever };

// "auto", "always" or "never" as a choice; false for anything else.
bool ParseColourChoice(std::string_view text, ColourChoice* choice);

// Whether output is coloured: always, never, or for auto when standard
// output is a terminal, TERM is set and not "dumb", and NO_COLOR is unset
// or empty.
bool UseColour(ColourChoice choice);

// The escape sequence that starts each part of the readable output, and
// the one that ends it; all empty when output is not coloured.
struct Palette {
  std::string_view title;     // the head word
  std::string_view phonetic;  // /.../
  std::string_view marker;    // a part of speech: "n.", "vt."
  std::string_view number;    // a sense's number: "1."
  std::string_view label;     // "extended:", "did you mean:"
  std::string_view miss;      // "not found", "not in the dictionary"
  std::string_view reset;
};

// The palette of a terminal (SGR sequences), or the empty one.
const Palette& ChoosePalette(bool colour);

// text between start and palette.reset; text alone when start is empty.
std::string Paint(std::string_view start, std::string_view text,
                  const Palette& palette);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_COLOUR_H_

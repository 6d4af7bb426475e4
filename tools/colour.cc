/*
 * Decides whether output is coloured and hands out one of two fixed palettes. Paint wraps a text
 * in a palette's start and reset sequences, so with the empty palette every part is printed bare.
 */
#include "tools/colour.h"

#include <cstdlib>
#include <cstring>

#include "platform/terminal.h"

namespace lexora::tools {

namespace {

constexpr Palette kNoColour = {"", "", "", "", "", "", ""};
// Bold head words, cyan sounds, green parts of speech, bold sense numbers,
// dim labels, yellow misses.
constexpr Palette kTerminal = {"\x1b[1m", "\x1b[36m", "\x1b[32m",
                               "\x1b[1m", "\x1b[2m",  "\x1b[33m",
                               "\x1b[0m"};

}  // namespace

bool ParseColourChoice(std::string_view text, ColourChoice* choice) {
  if (text == "auto") {
    *choice = ColourChoice::kAuto;
  } else if (text == "always") {
    *choice = ColourChoice::kAlways;
  } else if (text == "never") {
    *choice = ColourChoice::kNever;
  } else {
    return false;
  }
  return true;
}

bool UseColour(ColourChoice choice) {
  // An explicit choice wins over the environment. Only auto goes on to test NO_COLOR, then TERM,
  // then whether standard output is a terminal.
  if (choice != ColourChoice::kAuto) return choice == ColourChoice::kAlways;
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0)
    return false;
  return platform::OutputIsTerminal();
}

const Palette& ChoosePalette(bool colour) {
  return colour ? kTerminal : kNoColour;
}

std::string Paint(std::string_view start, std::string_view text,
                  const Palette& palette) {
  // The empty palette's reset is empty too, so nothing would be added around text anyway.
  if (start.empty()) return std::string(text);
  std::string out;
  out.reserve(start.size() + text.size() + palette.reset.size());
  out.append(start).append(text).append(palette.reset);
  return out;
}

}  // namespace lexora::tools

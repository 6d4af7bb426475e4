// The inflection fallback: finds the form of a word that a dictionary holds
// as a head word (stop for stopped, baby for babies). It tries the word
// itself, then each suffix rule of a table in turn, every rule on the
// unreduced word; the first form held wins. Rules never chain.
//
// The rules are data; the walk knows nothing of English nor of the engine:
// whether a form is held is asked of the caller.
#ifndef LEXORA_COMPONENT_INFLECTION_H_
#define LEXORA_COMPONENT_INFLECTION_H_

#include <functional>
#include <span>
#include <string_view>

namespace lexora {

// An ending and what takes its place. The suffix is lower-case ASCII and
// matches A to Z in either case; an empty replacement removes the ending.
// A replacement is never longer than its suffix, so a reduced form never
// needs more room than the word.
struct InflectionRule {
  std::string_view suffix;
  std::string_view replacement;
};

// The 42 English rules, in the order they are tried. Static.
std::span<const InflectionRule> EnglishInflectionRules();

// Whether the dictionary holds the NUL-ended form as a head word. Called
// with the caller's buffer, which is valid only during the call.
using FormIsHeld = std::function<bool(const char* form)>;

// Leaves in buffer (bufferSize bytes, the caller's) the first form of word
// (NUL-ended) that isHeld accepts: the word itself, else the form of the
// first rule, in table order, whose suffix is strictly shorter than the
// word and equals its ending with A to Z folded. The letters outside the
// ending keep their case. Returns true when the form left is held; false
// leaves the unreduced word in buffer. A word of bufferSize - 1 bytes or
// more is not tried at all: false, and buffer is not written. buffer must
// not overlap word. A rule whose replacement is longer than its suffix is
// never applied.
bool FindInflectedForm(const char* word, char* buffer, int bufferSize,
                       const FormIsHeld& isHeld,
                       std::span<const InflectionRule> rules =
                           EnglishInflectionRules());

}  // namespace lexora

#endif  // LEXORA_COMPONENT_INFLECTION_H_

#include "component/inflection.h"

#include <cstring>
#include <iterator>

#include "format/format.h"

namespace lexora {

namespace {

// Tried in this order; the first rule whose form the dictionary holds wins.
constexpr InflectionRule kEnglishRules[] = {
    {"s", ""},       {"ies", "y"},     {"ses", "s"},  {"xes", "x"},
    {"zes", "z"},    {"ches", "ch"},   {"shes", "sh"}, {"bbing", "b"},
    {"dding", "d"},  {"gging", "g"},   {"lling", "l"}, {"mming", "m"},
    {"nning", "n"},  {"pping", "p"},   {"tting", "t"}, {"ing", "e"},
    {"ing", "y"},    {"ing", ""},      {"bbed", "b"},  {"dded", "d"},
    {"gged", "g"},   {"lled", "l"},    {"mmed", "m"},  {"nned", "n"},
    {"pped", "p"},   {"tted", "t"},    {"d", ""},      {"ed", ""},
    {"ied", "y"},    {"er", "e"},      {"er", ""},     {"est", "e"},
    {"est", ""},     {"tion", "te"},   {"ism", ""},    {"ish", ""},
    {"ness", ""},    {"ishness", ""},  {"tic", "t"},   {"nean", "n"},
    {"ives", "fe"},  {"ves", "f"},
};
static_assert(std::size(kEnglishRules) == 42);

constexpr bool ReplacementsFit() {
  for (const InflectionRule& rule : kEnglishRules)
    if (rule.replacement.size() > rule.suffix.size()) return false;
  return true;
}
static_assert(ReplacementsFit(), "a reduced form fits where the word did");

// Whether the ending of the word at tail equals suffix, A-Z taken as a-z.
bool EndingMatches(const char* tail, std::string_view suffix) {
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (FoldAsciiCase(static_cast<unsigned char>(tail[i])) !=
        static_cast<unsigned char>(suffix[i]))
      return false;
  }
  return true;
}

}  // namespace

std::span<const InflectionRule> EnglishInflectionRules() {
  return kEnglishRules;
}

bool FindInflectedForm(const char* word, char* buffer, int bufferSize,
                       const FormIsHeld& isHeld,
                       std::span<const InflectionRule> rules) {
  if (word == nullptr || buffer == nullptr || bufferSize < 1) return false;
  const size_t length = std::strlen(word);
  if (length >= static_cast<size_t>(bufferSize) - 1) return false;
  std::memcpy(buffer, word, length + 1);
  if (isHeld(buffer)) return true;

  for (const InflectionRule& rule : rules) {
    const size_t n = rule.suffix.size();
    // The suffix must be strictly shorter than the word, and the form must
    // fit where the word was.
    if (length <= n || rule.replacement.size() > n) continue;
    char* tail = buffer + (length - n);
    if (!EndingMatches(tail, rule.suffix)) continue;
    std::memcpy(tail, rule.replacement.data(), rule.replacement.size());
    tail[rule.replacement.size()] = '\0';
    if (isHeld(buffer)) return true;
    // The ending as the word wrote it, and its NUL.
    std::memcpy(tail, word + (length - n), n + 1);
  }
  return false;
}

}  // namespace lexora

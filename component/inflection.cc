// The inflection fallback: finds the form of a word that the dictionary
// holds as a head word, trying the word itself and then a fixed list of
// English suffix rules, each on the unreduced word.
#include <cstdint>
#include <cstring>

#include "component/dictionary.h"
#include "engine/dict_engine.h"
#include "engine/format.h"

namespace {

struct InflectionRule {
  const char* suffix;       // lower-case ASCII ending
  const char* replacement;  // null: the ending is removed
  int32_t suffixLength;
};

// Tried in this order; the first rule whose form the dictionary holds wins.
// Every replacement is shorter than its suffix.
const InflectionRule kInflectionRules[] = {
    {"s", nullptr, 1},       {"ies", "y", 3},         {"ses", "s", 3},
    {"xes", "x", 3},         {"zes", "z", 3},         {"ches", "ch", 4},
    {"shes", "sh", 4},       {"bbing", "b", 5},       {"dding", "d", 5},
    {"gging", "g", 5},       {"lling", "l", 5},       {"mming", "m", 5},
    {"nning", "n", 5},       {"pping", "p", 5},       {"tting", "t", 5},
    {"ing", "e", 3},         {"ing", "y", 3},         {"ing", nullptr, 3},
    {"bbed", "b", 4},        {"dded", "d", 4},        {"gged", "g", 4},
    {"lled", "l", 4},        {"mmed", "m", 4},        {"nned", "n", 4},
    {"pped", "p", 4},        {"tted", "t", 4},        {"d", nullptr, 1},
    {"ed", nullptr, 2},      {"ied", "y", 3},         {"er", "e", 2},
    {"er", nullptr, 2},      {"est", "e", 3},         {"est", nullptr, 3},
    {"tion", "te", 4},       {"ism", nullptr, 3},     {"ish", nullptr, 3},
    {"ness", nullptr, 4},    {"ishness", nullptr, 7}, {"tic", "t", 3},
    {"nean", "n", 4},        {"ives", "fe", 4},       {"ves", "f", 3},
};
static_assert(sizeof(kInflectionRules) / sizeof(kInflectionRules[0]) == 42);

// Whether the n bytes at tail equal suffix, A-Z taken as a-z.
bool EndingMatches(const char* tail, const char* suffix, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (FoldAsciiCase(static_cast<unsigned char>(tail[i])) !=
        static_cast<unsigned char>(suffix[i]))
      return false;
  }
  return true;
}

}  // namespace

int CDictionary::FindInflectedForm(const char* word, char* buffer,
                                   int bufferSize) {
  if (word == nullptr || buffer == nullptr || bufferSize < 1) return 0;
  const size_t length = std::strlen(word);
  if (length >= static_cast<size_t>(bufferSize) - 1) return 0;
  std::memcpy(buffer, word, length + 1);
  if (WordExists(buffer)) return 1;

  const int32_t wordLength = static_cast<int32_t>(length);
  char saved[8];  // the longest suffix and its NUL
  for (const InflectionRule& rule : kInflectionRules) {
    const int32_t n = rule.suffixLength;
    if (wordLength <= n) continue;
    char* tail = buffer + (wordLength - n);
    if (!EndingMatches(tail, rule.suffix, n)) continue;
    std::memcpy(saved, tail, static_cast<size_t>(n) + 1);
    if (rule.replacement != nullptr)
      std::memcpy(tail, rule.replacement, std::strlen(rule.replacement) + 1);
    else
      tail[0] = '\0';
    if (WordExists(buffer)) return 1;
    std::memcpy(tail, saved, static_cast<size_t>(n) + 1);
  }
  return 0;
}

bool CDictionary::WordExists(const char* candidate) {
  if (m_pEngine == nullptr) return false;
  int size = 0;
  return m_pEngine->Lookup(candidate, nullptr, &size, 2) == DICT_OK;
}

// The pieces of serve's strategies that are easy to get subtly wrong: the
// Soundex code and the rewriting of a basic regular expression.
#include "tools/match_strategies.h"

#include <gtest/gtest.h>

#include <string>

namespace lexora::tools {
namespace {

TEST(SoundexTest, CodesOfTheClassicExamples) {
  const struct {
    const char* word;
    const char* code;
  } cases[] = {
      {"robert", "R163"},   {"rupert", "R163"},  {"rubin", "R150"},
      // h and w between letters of one group leave it one group.
      {"ashcraft", "A261"}, {"ashcroft", "A261"},
      // A vowel between them makes two.
      {"tymczak", "T522"},  {"honeyman", "H555"},
      // The first letter's own group counts.
      {"pfister", "P236"},  {"lee", "L000"},     {"a", "A000"},
      // Only letters count.
      {"o'hara", "O600"},   {"wolf spider", "W412"}, {"", ""},
      {"123", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Soundex(c.word), c.code);
  }
}

TEST(BasicToModernTest, RewritesOperatorsAndRefusesBackReferences) {
  const struct {
    const char* basic;
    bool taken;
    const char* modern;
  } cases[] = {
      {"^ab\\(c\\|d\\)$", true, "^ab(c|d)$"},
      {"a\\{2,3\\}", true, "a{2,3}"},
      {"o\\+u\\?", true, "o+u?"},
      // What is an operator in a modern expression is a character here.
      {"a+b?(c){d}|e", true, "a\\+b\\?\\(c\\)\\{d\\}\\|e"},
      // A '*' first, or first in a group, is a character too.
      {"*a", true, "\\*a"},
      {"^*a", true, "^\\*a"},
      {"\\(*a\\)", true, "(\\*a)"},
      {"a*", true, "a*"},
      // Bracket expressions go over whole: ']' first is one of their
      // characters, and classes keep their brackets.
      {"[]a+]x", true, "[]a+]x"},
      {"[^[:alpha:]]+", true, "[^[:alpha:]]\\+"},
      {"\\.", true, "\\."},
      {"\\(a\\)\\1", false, ""},
      {"a\\", false, ""},
      {"[abc", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.basic);
    std::string modern;
    EXPECT_EQ(BasicToModern(c.basic, &modern), c.taken);
    if (c.taken) {
      EXPECT_EQ(modern, c.modern);
    }
  }
}

}  // namespace
}  // namespace lexora::tools

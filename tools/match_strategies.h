// The MATCH strategies of lexora serve that walk the head words: by
// prefix with a range, substring, suffix, regular expression (modern and
// basic), Soundex code, and a word within the head word (any, the first,
// the last). Each lists at most the number of head words it is asked for
// and stops walking after kMostScanTime, with what it found by then.
#ifndef LEXORA_TOOLS_MATCH_STRATEGIES_H_
#define LEXORA_TOOLS_MATCH_STRATEGIES_H_

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/dict_protocol.h"

namespace lexora::tools {

// Every head word of a database folded as FoldForSuggestion folds it, with
// the head word itself; sorted by the folded word.
using FoldedHeadWords = std::vector<std::pair<std::string, std::string>>;

// How long one strategy may walk one database's head words.
constexpr std::chrono::seconds kMostScanTime{3};

// The head words of words that match word by strategy (one of kNprefix,
// kSubstring, kSuffix, kRe, kRegexp, kSoundex, kWord, kFirst, kLast), in
// dictionary order, each once, at most limit of them. Words are compared
// folded (folded is word folded as the head words are: case and accents
// not counted); regular expressions, word as given, are matched against
// the head words with case not counted. A pattern the engine
// cannot take (a back reference, a repetition over 1000, more than its
// memory allows, a syntax error) matches nothing.
//   nprefix: "SKIP#COUNT#PREFIX" lists the COUNT head words after the
//            first SKIP that begin with PREFIX; a word not of that form
//            is a plain prefix
//   re:      a modern (extended) regular expression, found anywhere in
//            the head word; regexp: a basic one
//   soundex: head words with the word's Soundex code (a letter and three
//            digits)
//   word, first, last: head words with the word as one of their words,
//            as their first, or as their last (words are separated by
//            blanks and hyphens)
std::vector<std::string> MatchHeadWords(dict::Strategy strategy,
                                        const FoldedHeadWords& words,
                                        const std::string& word,
                                        const std::string& folded,
                                        size_t limit);

// The American Soundex code of a folded word ("robert" -> "R163"): its
// first letter, then the digits of the later letters' sound groups, a
// group said once where its letters come together (h and w between them
// too), up to three digits, padded with '0'. Empty for a word without
// letters a-z.
std::string Soundex(std::string_view folded);

// A basic regular expression (\( \) groups, \{ \} intervals, \| \+ \?
// operators; ( ) { } | + ? themselves) written as a modern one. False for
// a back reference or a backslash at the end, which no linear-time engine
// takes.
bool BasicToModern(std::string_view basic, std::string* modern);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_MATCH_STRATEGIES_H_

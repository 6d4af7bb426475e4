// UTF-8 text into a code page, for texts from outside: a character the
// code page holds is kept, one with a plain equivalent (typographic
// quotes and dashes, ligatures, letters with marks the code page lacks,
// the phonetic alphabet's letters) is written as that, and any other is
// replaced by '?'. Every character not kept is counted, with examples,
// for the import's report.
#ifndef LEXORA_IMPORT_TEXT_FIT_H_
#define LEXORA_IMPORT_TEXT_FIT_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace lexora::import {

class TextFitter {
 public:
  explicit TextFitter(unsigned codePage) : cp_(codePage) {}

  // text (UTF-8; invalid bytes count as U+FFFD) in the code page. A
  // pronunciation takes the phonetic alphabet in the ASCII spelling of the
  // project's own pronunciations (ə -> @, ʃ -> S, ŋ -> N, ˈ -> ').
  std::string Fit(std::string_view text, bool phonetic = false);

  // The plain ASCII equivalent of the character c, or "" when it has none.
  static std::string_view Equivalent(char32_t c, bool phonetic);

  uint64_t transliterated() const { return transliterated_; }
  uint64_t replaced() const { return replaced_; }
  // Each character not kept (UTF-8), with how often it was met and what
  // it became.
  struct Example {
    uint64_t count = 0;
    std::string became;
  };
  const std::map<std::string, Example>& examples() const { return examples_; }

 private:
  void Count(const std::string& character, const std::string& became,
             bool replacedByQuestionMark);

  unsigned cp_;
  uint64_t transliterated_ = 0;
  uint64_t replaced_ = 0;
  std::map<std::string, Example> examples_;
};

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_TEXT_FIT_H_

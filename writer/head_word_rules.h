// What a head word must be for a look-up to find it, and what is done
// with two entries of the same head word. lexora build refuses a head
// word that breaks these rules and lexora check reports one in a file.
#ifndef LEXORA_WRITER_HEAD_WORD_RULES_H_
#define LEXORA_WRITER_HEAD_WORD_RULES_H_

#include <string>

#include "format/dict_contents.h"

namespace lexora {

// A look-up refuses, before it asks the engine, every word whose first
// character is this one or above (head words are English): a head word
// that begins with such a character is stored but never found.
constexpr char16_t kFirstRefusedCharacter = 0x00FF;

// Why no look-up can ever find the head word (bytes of code page cp):
// its first character is U+00FF or above, or its bytes are no text of
// the code page (a byte the code page does not define, a lead byte
// without its trail byte), so that no word typed converts to them. ""
// when a look-up with the exact word finds it. The empty head word,
// which only a word list reaches, is not judged here.
std::string WhyHeadWordUnreachable(const std::string& headWord, unsigned cp);

// Joins the entry more (a second entry of the same head word) to into:
// its text after into's text, a ";" between them where more's text
// would otherwise go on into's last sense group, and its extended text
// after into's on a line of its own. A look-up then shows both.
void MergeEntries(WriterEntry* into, const WriterEntry& more);

}  // namespace lexora

#endif  // LEXORA_WRITER_HEAD_WORD_RULES_H_

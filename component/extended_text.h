// The extended texts in the result records of a lookup: the text a
// dictionary keeps for an entry beyond what the explanation holds.
#ifndef LEXORA_COMPONENT_EXTENDED_TEXT_H_
#define LEXORA_COMPONENT_EXTENDED_TEXT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace lexora {

// The bytes (in the dictionary's code page) of each extended-text record
// among the length bytes of result records at records, in their order; a
// caller converts each on its own. Reading stops at the first record whose
// header or text would run past the end; null records or a length of 0 or
// below give none.
std::vector<std::string> ExtendedTexts(const unsigned char* records,
                                       int64_t length);

}  // namespace lexora

#endif  // LEXORA_COMPONENT_EXTENDED_TEXT_H_

// The extended text of a dictionary object's last successful lookup: the
// text a dictionary keeps for an entry beyond what the explanation holds.
#ifndef LEXORA_COMPONENT_EXTENDED_TEXT_H_
#define LEXORA_COMPONENT_EXTENDED_TEXT_H_

#include <string>

class CDictionary;

namespace lexora {

// The extended-text records among the result records of d's last
// successful lookup (CDictionary::LastResult), each converted on its own
// from the object's code page to UTF-8, in their order. Empty when there are
// none or before the first lookup; the walk ends at a record cut off by
// the end of the records.
std::string LastExtendedText(const CDictionary& d);

}  // namespace lexora

#endif  // LEXORA_COMPONENT_EXTENDED_TEXT_H_

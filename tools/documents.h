// Where lexora's documents are, for the help texts that point to them.
#ifndef LEXORA_TOOLS_DOCUMENTS_H_
#define LEXORA_TOOLS_DOCUMENTS_H_

#include <string>

namespace lexora::tools {

// The folder the documents are installed in beside this lexora
// (share/doc/lexora of the tree it is installed in), when it exists; else
// /usr/share/doc/lexora, where the package puts them.
std::string DocumentsFolder();

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_DOCUMENTS_H_

// The files that registration derives from the module's path: the type
// library file used when the module carries none, and the help folder
// registered with the type library.
#ifndef LEXORA_SERVER_TYPELIB_PATH_H_
#define LEXORA_SERVER_TYPELIB_PATH_H_

#include <string>

namespace lexora::server {

// The path with the file name's own extension (from its last dot on)
// replaced by ".tlb", or ".tlb" appended when the file name has none. A
// dot in a folder name is never taken for the extension: the file looked
// for always sits beside the module.
std::wstring TypeLibFileBeside(const std::wstring& modulePath);

// The path cut right after its last backslash, slash or colon; empty when
// it has none.
std::wstring HelpFolderOf(const std::wstring& path);

}  // namespace lexora::server

#endif  // LEXORA_SERVER_TYPELIB_PATH_H_

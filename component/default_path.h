// The path of the default dictionary: "dmlex.dic" in the folder of the
// module that holds the component.
#ifndef LEXORA_COMPONENT_DEFAULT_PATH_H_
#define LEXORA_COMPONENT_DEFAULT_PATH_H_

#include <cstddef>

namespace lexora {

// The file name of the default dictionary.
inline constexpr char kDefaultDictionaryName[] = "dmlex.dic";
// Room for a module name and for the path built from it, NUL included.
inline constexpr size_t kModulePathRoom = 260;

// Writes into out (size bytes) the module name cut right after its last
// separator, followed by "dmlex.dic" and a NUL. The name is read as text of
// code page cp, so that a trail byte of a double-byte character is never
// taken for a separator. Returns false and leaves out empty when the name
// holds no separator, or when the path and its NUL would not fit in size
// bytes: a cut path could name another file.
bool MakeDefaultDictionaryPath(const char* moduleName, char separator,
                               unsigned int cp, char* out, size_t size);

}  // namespace lexora

#endif  // LEXORA_COMPONENT_DEFAULT_PATH_H_

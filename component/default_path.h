// The path of the default dictionary: "dmlex.dic" in the folder of the
// module that holds the component, and where a program or library that
// finds its own default looks for it.
#ifndef LEXORA_COMPONENT_DEFAULT_PATH_H_
#define LEXORA_COMPONENT_DEFAULT_PATH_H_

#include <cstddef>
#include <string>
#include <vector>

namespace lexora {

// The file name of the default dictionary.
inline constexpr char kDefaultDictionaryName[] = "dmlex.dic";
// Room for a module name and for the path built from it, NUL included.
inline constexpr size_t kModulePathRoom = 260;
// The environment variable that names another default dictionary for the
// command-line tool and the library (the component itself never reads it),
// or a list of them (ListedDictionaries).
inline constexpr char kDefaultDictionaryVariable[] = "LEXORA_DICT";

// Writes into out (size bytes) the module name cut right after its last
// separator, followed by "dmlex.dic" and a NUL. The name is read as text of
// code page cp, so that a trail byte of a double-byte character is never
// taken for a separator. Returns false and leaves out empty when the name
// holds no separator, or when the path and its NUL would not fit in size
// bytes: a cut path could name another file.
bool MakeDefaultDictionaryPath(const char* moduleName, char separator,
                               unsigned int cp, char* out, size_t size);

// The default dictionary of a module that finds its own, the first of:
//  1. overridePath, when it is neither null nor empty;
//  2. installed, a path relative to the module's folder (for a tool in
//     bin/, "../share/lexora/dmlex.dic"), when something of that name
//     exists; skipped when installed is null or empty;
//  3. "dmlex.dic" in the module's folder, as MakeDefaultDictionaryPath
//     builds it from a module name that fits kModulePathRoom.
// moduleName is the module's full file name (separator and code page as
// for MakeDefaultDictionaryPath). Returns an empty string when none of
// them can be named. The path is not opened, only looked for.
std::string ChooseDefaultDictionary(const char* overridePath,
                                    const std::string& moduleName,
                                    char separator, unsigned int cp,
                                    const char* installed);

// ChooseDefaultDictionary for the running module: the override is the
// value of LEXORA_DICT, the module name the platform's.
std::string FindDefaultDictionary(const char* installed);

// The separator of a list of dictionaries in LEXORA_DICT for paths with
// the separator pathSeparator: ':', or ';' where a path may hold ':' (a
// drive, on Windows).
char DictionaryListSeparator(char pathSeparator);

// The dictionaries value lists: its parts between separators, empty parts
// left out, when there are more than one. Empty otherwise (null, empty, or
// one part): such a value is one path, taken whole.
std::vector<std::string> ListedDictionaries(const char* value, char separator);

// The default dictionaries of the running module: each one LEXORA_DICT
// lists, when it lists more than one; else the one FindDefaultDictionary
// names (none when it names none). Whoever uses one dictionary alone uses
// the first.
std::vector<std::string> FindDefaultDictionaries(const char* installed);

}  // namespace lexora

#endif  // LEXORA_COMPONENT_DEFAULT_PATH_H_

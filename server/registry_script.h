// Registration scripts: keys nested in braces under a root ("HKCR"), each
// with an optional default string value ("= s 'text'"), named string
// values ("val Name = s 'text'"), and the marks "NoRemove" (removal keeps
// the key) and "ForceRemove" (registration deletes the key with all its
// contents before writing it). Words are separated by white space; a text
// in single quotes may hold white space, and a doubled quote inside it
// stands for one quote.
//
// Parsing needs no registry, so a malformed script is refused before
// anything is written.
#ifndef LEXORA_SERVER_REGISTRY_SCRIPT_H_
#define LEXORA_SERVER_REGISTRY_SCRIPT_H_

#include <string>
#include <utility>
#include <vector>

namespace lexora::server {

struct ScriptKey {
  std::string name;
  bool noRemove = false;
  bool forceRemove = false;
  bool hasDefault = false;
  std::string defaultValue;
  std::vector<std::pair<std::string, std::string>> values;  // name, text
  std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
  std::string name;  // as written: "HKCR", "HKEY_CLASSES_ROOT", ...
  std::vector<ScriptKey> keys;
};

// The roots a script may name, short and long forms.
bool IsKnownRoot(const std::string& name);

// Whether removal keeps a key of this name that still has subkeys the
// script does not name: CLSID and TYPELIB, compared without regard to the
// case of A-Z (the folding never depends on the locale).
bool IsKeptWithForeignSubkeys(const std::string& name);

// Parses the script. On failure returns false and describes the fault,
// with its line, in *error.
bool ParseRegistryScript(const std::string& text,
                         std::vector<ScriptRoot>* roots, std::string* error);

// Replaces every "%MODULE%" by value with each single quote doubled, so
// that a quoted script text yields value itself.
std::string ReplaceModulePlaceholder(const std::string& script,
                                     const std::string& value);

}  // namespace lexora::server

#endif  // LEXORA_SERVER_REGISTRY_SCRIPT_H_

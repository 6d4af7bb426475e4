// A parsed registration script applied to the registry: written at
// registration, removed at unregistration.
#ifndef LEXORA_SERVER_REGISTRY_APPLY_H_
#define LEXORA_SERVER_REGISTRY_APPLY_H_

#include <windows.h>

#include <vector>

#include "server/registry_script.h"

namespace lexora::server {

// Writes every root's keys and values in script order. A "ForceRemove"
// key is first deleted with everything under it. When a key or value
// cannot be written, the keys of that root are removed again as
// RemoveScript removes them, and E_FAIL is returned.
HRESULT WriteScript(const std::vector<ScriptRoot>& roots);

// Removes what the script names: values, then subkeys, then the key
// itself unless it is marked "NoRemove". A key that still has subkeys the
// script does not name goes with all of them, unless it is a CLSID or
// TYPELIB key. Missing keys are passed over and failures ignored.
void RemoveScript(const std::vector<ScriptRoot>& roots);

}  // namespace lexora::server

#endif  // LEXORA_SERVER_REGISTRY_APPLY_H_

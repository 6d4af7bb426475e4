// lexora import where the tool is built without it: it is built on Linux
// only, with zlib.
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunImport(int, char**) {
  std::fprintf(stderr, "lexora import: not available on this platform\n");
  return kExitUsage;
}

}  // namespace lexora::tools

// lexora serve where the tool is built without it: the DICT server runs on
// Linux only.
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunServe(int, char**) {
  std::fprintf(stderr, "lexora serve: not available on this platform\n");
  return kExitUsage;
}

}  // namespace lexora::tools

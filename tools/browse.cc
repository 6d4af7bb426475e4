// lexora browse (not written yet).
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunBrowse(int, char**) {
  std::fprintf(stderr, "lexora browse: not available yet\n");
  return kExitUsage;
}

}  // namespace lexora::tools

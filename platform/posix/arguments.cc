#include "platform/arguments.h"

namespace lexora::platform {

// File names and arguments are UTF-8 here already.
std::string ArgumentToUtf8(const char* arg) { return arg; }

}  // namespace lexora::platform

// On Windows the tool's output is never wrapped: the console wraps it.
#include "platform/terminal.h"

namespace lexora::platform {

int OutputTerminalWidth() { return 0; }

}  // namespace lexora::platform

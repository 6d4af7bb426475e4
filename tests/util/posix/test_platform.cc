/*
 * The POSIX null device path, as the platform-neutral tests ask for it.
 */
#include "tests/util/test_platform.h"

namespace lexora::test {

const char* NullDevice() { return "/dev/null"; }

}  // namespace lexora::test

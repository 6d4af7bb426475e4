/*
 * The Windows null device name, as the platform-neutral tests ask for it.
 */
#include "tests/util/test_platform.h"

namespace lexora::test {

const char* NullDevice() { return "NUL"; }

}  // namespace lexora::test

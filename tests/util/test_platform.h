// What differs between the systems the tests run on, for tests that say
// the same thing on each. One implementation per platform, chosen by
// CMake.
#ifndef LEXORA_TESTS_UTIL_TEST_PLATFORM_H_
#define LEXORA_TESTS_UTIL_TEST_PLATFORM_H_

namespace lexora::test {

// The device that takes every byte written to it and keeps none.
const char* NullDevice();

}  // namespace lexora::test

#endif  // LEXORA_TESTS_UTIL_TEST_PLATFORM_H_

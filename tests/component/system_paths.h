// What the object's paths look like on the system the tests run on. One
// implementation file per system, chosen by the build.
#ifndef LEXORA_TESTS_COMPONENT_SYSTEM_PATHS_H_
#define LEXORA_TESTS_COMPONENT_SYSTEM_PATHS_H_

#include <string>
#include <vector>

namespace lexora::test {

// A path given to Open, and the bytes the engine gets for it.
struct PathCase {
  std::u16string given;
  std::string engineGets;
};

// Paths that this system converts in its own way (file names are UTF-8 on
// Linux, whatever the ANSI code page); none where there is nothing to add
// to the paths every system converts alike.
std::vector<PathCase> SystemPathCases();

// The folder of the running test program, which holds the component, with
// the separator at its end: where the object looks for its default
// dictionary. Empty when it cannot be learnt.
std::string TestProgramFolder();

}  // namespace lexora::test

#endif  // LEXORA_TESTS_COMPONENT_SYSTEM_PATHS_H_

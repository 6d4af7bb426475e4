// Writes the fixture dictionary that the script tests open:
//   lexora_write_fixture PATH
#include <cstdio>

#include "tests/server/win_test_util.h"

// Exit 2 for wrong arguments, 1 when the fixture cannot be built or written, 0 otherwise; PATH is
// written only once the whole dictionary exists in memory, from the same entries the server tests
// use.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lexora_write_fixture PATH\n");
    return 2;
  }
  std::string bytes, error;
  lexora::WriterError writerError;
  if (!lexora::WriteDictionary(lexora::test::FixtureEntries(),
                               lexora::WriterOptions(), &bytes, &writerError)) {
    std::fprintf(stderr, "%s\n", writerError.message.c_str());
    return 1;
  }
  if (!lexora::WriteFileAtomically(argv[1], bytes, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

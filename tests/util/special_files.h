// Things a user may name where a regular file is expected: a named pipe
// with no writer (opening it for reading in the usual way waits for ever),
// a socket, a device. POSIX only.
#ifndef LEXORA_TESTS_UTIL_SPECIAL_FILES_H_
#define LEXORA_TESTS_UTIL_SPECIAL_FILES_H_

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/util/test_util.h"

namespace lexora::test {

struct SpecialFile {
  const char* what;
  std::string path;
};

// A named pipe, a socket (its file stays after its descriptor is closed)
// and a link to the pipe in dir, and two devices.
// Fails the current test when one cannot be made.
inline std::vector<SpecialFile> MakeSpecialFiles(const TempDir& dir) {
  std::vector<SpecialFile> files = {{"a named pipe", dir.File("pipe")},
                                    {"a socket", dir.File("socket")},
                                    {"a link to a named pipe", dir.File("link")},
                                    {"/dev/zero", "/dev/zero"},
                                    {"/dev/null", "/dev/null"}};
  EXPECT_EQ(mkfifo(files[0].path.c_str(), 0600), 0);
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  EXPECT_LT(files[1].path.size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, files[1].path.c_str(),
               sizeof address.sun_path - 1);
  EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);
  EXPECT_EQ(symlink(files[0].path.c_str(), files[2].path.c_str()), 0);
  return files;
}

}  // namespace lexora::test

#endif  // LEXORA_TESTS_UTIL_SPECIAL_FILES_H_

// A file descriptor that closes itself, for the tests of POSIX systems.
#ifndef LEXORA_TESTS_UTIL_POSIX_FD_H_
#define LEXORA_TESTS_UTIL_POSIX_FD_H_

#include <unistd.h>

namespace lexora::test {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace lexora::test

#endif  // LEXORA_TESTS_UTIL_POSIX_FD_H_

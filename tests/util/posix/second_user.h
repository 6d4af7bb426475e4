// Another user than the one the tests run as, for the tests of files that
// someone else planted. Only root can make files of another user's, so
// these tests run as root (as the test command does in CI) and are skipped
// otherwise.
#ifndef LEXORA_TESTS_UTIL_POSIX_SECOND_USER_H_
#define LEXORA_TESTS_UTIL_POSIX_SECOND_USER_H_

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace lexora::test {

// The uid of a user other than the caller: "nobody" where the system has
// it, else a number no account holds (the system needs no account to own
// files by a uid). -1 when the caller is not root and so cannot make files
// of another user's.
inline uid_t SecondUser() {
  if (geteuid() != 0) return static_cast<uid_t>(-1);
  if (const passwd* nobody = getpwnam("nobody")) {
    if (nobody->pw_uid != 0) return nobody->pw_uid;
  }
  for (uid_t uid = 60001; uid < 65000; ++uid)
    if (getpwuid(uid) == nullptr) return uid;
  return static_cast<uid_t>(-1);
}

// Makes folder a sticky folder anyone may write to, as /tmp is. False
// when it cannot be made.
inline bool MakeSharedFolder(const std::string& folder) {
  return mkdir(folder.c_str(), 0700) == 0 && chmod(folder.c_str(), 01777) == 0;
}

}  // namespace lexora::test

#endif  // LEXORA_TESTS_UTIL_POSIX_SECOND_USER_H_

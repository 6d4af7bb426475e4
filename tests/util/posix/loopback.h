// A TCP connection to a port of the loopback address, for the programs
// that drive a local server (the tests and the benchmark suite).
#ifndef LEXORA_TESTS_UTIL_POSIX_LOOPBACK_H_
#define LEXORA_TESTS_UTIL_POSIX_LOOPBACK_H_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace lexora::test {

// A descriptor connected to 127.0.0.1:port, or -1. With from, a
// loopback address other than 127.0.0.1 (such as 127.0.0.2), the
// connection comes from that address, as from another machine.
inline int ConnectLoopback(int port, const char* from = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (from != nullptr) {
    sockaddr_in source = {};
    source.sin_family = AF_INET;
    if (inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
      close(fd);
      return -1;
    }
  }
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace lexora::test

#endif  // LEXORA_TESTS_UTIL_POSIX_LOOPBACK_H_

/*
 * Writes one log line per request of the server, either to standard error or appended to a file
 * opened by Open. Write puts together the time from UtcNow, the client, the command as
 * ShownCommand renders it, the reply's status code and the duration. It then writes the line under
 * a mutex, so that threads calling at once each add a whole line. ShownCommand drops the
 * parameters of secret commands, escapes and replaces bytes through Utf8Length, and stops near
 * kMostShownBytes.
 */
#include "tools/request_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace lexora::tools {

namespace {

// The limit is checked before each character, so a character or escape begun under it is kept
// whole and the text can pass 200 by up to 3 bytes.
constexpr size_t kMostShownBytes = 200;

// The length of the valid UTF-8 sequence at s[i], 0 when none starts
// there.
size_t Utf8Length(std::string_view s, size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length, and each following byte must be 10xxxxxx; "é" is C3 A9, C3 >>
  // 5 is 6, so 2. A stray continuation byte or a sequence cut off by the end gives 0.
  const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3
                 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

bool IsSecretCommand(std::string_view word) {
  std::string lower(word);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // ASCII letters are lowered first, so "Auth" and "SASLAuth" match too.
  return lower == "auth" || lower == "saslauth" || lower == "saslresp";
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds since the epoch modulo 1000 are the fraction of the current second: 1700000000123
  // ms gives 123.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      now.time_since_epoch())
                      .count() %
                  1000;
  std::tm utc = {};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return text;
}

}  // namespace

RequestLog::~RequestLog() {
  // Standard error is never owned, so it is left open.
  if (owned_ && file_ != nullptr) std::fclose(file_);
}

bool RequestLog::Open(const std::string& path, std::string* error) {
  if (path.empty()) {
    file_ = stderr;
    return true;
  }
  // Never through a name that is no regular file's: a FIFO would block
  // the server.
  const int fd = open(path.c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK,
                      0640);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    *error = "it is not a regular file";
    return false;
  }
  // The open was non-blocking only so that opening a FIFO could not wait. F_SETFL ignores the
  // access mode and clears O_NONBLOCK while keeping O_APPEND, so writes to the file block as
  // usual.
  fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  file_ = fdopen(fd, "a");
  if (file_ == nullptr) {
    *error = std::strerror(errno);
    close(fd);
    return false;
  }
  owned_ = true;
  return true;
}

std::string RequestLog::ShownCommand(std::string_view command) {
  const size_t wordEnd = command.find_first_of(" \t");
  // Cut only when something follows the word: "AUTH user secret" is shown as "AUTH".
  if (IsSecretCommand(command.substr(0, wordEnd)) &&
      wordEnd != std::string_view::npos)
    command = command.substr(0, wordEnd);
  std::string shown;
  size_t i = 0;
  while (i < command.size() && shown.size() < kMostShownBytes) {
    const char c = command[i];
    const size_t n = Utf8Length(command, i);
    // A bad byte is replaced alone and scanning goes on at the next byte: C3 41 is shown as "?A".
    if (n == 0 || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      shown.push_back('?');
      ++i;
    } else if (c == '"' || c == '\\') {
      shown.push_back('\\');
      shown.push_back(c);
      ++i;
    } else {
      shown.append(command.substr(i, n));
      i += n;
    }
  }
  if (i < command.size()) shown += "...";
  return shown;
}

void RequestLog::Write(std::string_view client, std::string_view command,
                       std::string_view reply,
                       std::chrono::nanoseconds duration) {
  if (file_ == nullptr) return;
  // "250 ok" gives "250"; a reply shorter than three bytes, such as an empty one, gives "-".
  const std::string status =
      reply.size() >= 3 ? std::string(reply.substr(0, 3)) : "-";
  char took[32];
  // 412345 ns prints as "0.412ms".
  std::snprintf(took, sizeof took, "%.3fms",
                static_cast<double>(duration.count()) / 1e6);
  const std::string line = UtcNow() + " " + std::string(client) + " \"" +
                           ShownCommand(command) + "\" " + status + " " +
                           took + "\n";
  // The line is built before locking, so that only the write and the flush, which puts each line
  // out at once, wait for other threads.
  std::lock_guard<std::mutex> lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace lexora::tools

// The log lexora serve keeps: one line per request, to standard error or
// to a file.
//
//   2026-12-15T08:11:20.123Z 127.0.0.1:54321 "MATCH * lev recieve" 152 0.412ms
//
// The time (UTC, to the millisecond), the client's address and port, the
// command line as the client sent it (in double quotes; '"' and '\' after
// a backslash, control characters and bytes of invalid UTF-8 as '?', cut
// after 200 bytes with "..."; only the command word of AUTH, SASLAUTH and
// SASLRESP, whose parameters are secrets), the status code of the reply's
// first line, and the time the reply took to make.
#ifndef LEXORA_TOOLS_REQUEST_LOG_H_
#define LEXORA_TOOLS_REQUEST_LOG_H_

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace lexora::tools {

class RequestLog {
 public:
  RequestLog() = default;
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Logs to the file at path, appended to (created with mode 0640 when it
  // is not there), or to standard error when path is empty. False, with
  // the reason, when the file cannot be opened.
  bool Open(const std::string& path, std::string* error);

  // Writes one line, whole, whichever thread calls. A line that cannot be
  // written is lost; serving goes on.
  void Write(std::string_view client, std::string_view command,
             std::string_view reply, std::chrono::nanoseconds duration);

  // The command as the log shows it, without its quotes.
  static std::string ShownCommand(std::string_view command);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool owned_ = false;
};

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_REQUEST_LOG_H_

// The terminal's width from the terminal itself (TIOCGWINSZ).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/terminal.h"

namespace lexora::platform {

namespace {

constexpr int kDefaultWidth = 80;
// A width beyond this is taken for a mistake in COLUMNS.
constexpr long kLargestWidth = 100000;

}  // namespace

int OutputTerminalWidth() {
  if (!isatty(STDOUT_FILENO)) return 0;
  struct winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(columns, &end, 10);
    if (errno == 0 && end != columns && *end == '\0' && n > 0 &&
        n <= kLargestWidth)
      return static_cast<int>(n);
  }
  return kDefaultWidth;
}

}  // namespace lexora::platform

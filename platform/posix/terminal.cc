// The terminal's width from the terminal itself (TIOCGWINSZ).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/terminal.h"

namespace lexora::platform {

namespace {

constexpr int kDefaultWidth = 80;
// A width beyond this is taken for a mistake in COLUMNS.
constexpr long kLargestWidth = 100000;

}  // namespace

bool OutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

bool WholeLineBuffered(std::FILE* f) {
#if defined(__GLIBC__)
  // The bytes read from the file and not yet taken lie between these two.
  const char* next = f->_IO_read_ptr;
  const char* end = f->_IO_read_end;
  return next != nullptr && end != nullptr && end > next &&
         std::memchr(next, '\n', static_cast<size_t>(end - next)) != nullptr;
#else
  (void)f;
  return false;
#endif
}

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

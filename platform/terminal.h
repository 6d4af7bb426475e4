// Whether standard output is a terminal, and how wide it is; whether a
// line of input waits in a stream's buffer.
#ifndef LEXORA_PLATFORM_TERMINAL_H_
#define LEXORA_PLATFORM_TERMINAL_H_

#include <cstdio>

namespace lexora::platform {

// Whether standard output is a terminal (a console on Windows).
bool OutputIsTerminal();

// Whether f's buffer already holds a whole line (a line feed) read from
// the file and not yet taken, so that reading that line waits for
// nothing. False when it holds none, and where it cannot be told.
bool WholeLineBuffered(std::FILE* f);

// The width in columns of the terminal standard output writes to: the
// terminal's own, else the COLUMNS environment variable, else 80. 0 when
// standard output is not a terminal, and on systems where the tool's
// output is never wrapped (Windows).
int OutputTerminalWidth();

}  // namespace lexora::platform

#endif  // LEXORA_PLATFORM_TERMINAL_H_

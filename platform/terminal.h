// Whether standard output is a terminal, and how wide it is.
#ifndef LEXORA_PLATFORM_TERMINAL_H_
#define LEXORA_PLATFORM_TERMINAL_H_

namespace lexora::platform {

// The width in columns of the terminal standard output writes to: the
// terminal's own, else the COLUMNS environment variable, else 80. 0 when
// standard output is not a terminal, and on systems where the tool's
// output is never wrapped (Windows).
int OutputTerminalWidth();

}  // namespace lexora::platform

#endif  // LEXORA_PLATFORM_TERMINAL_H_

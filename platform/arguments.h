// Command-line arguments as UTF-8. The command-line tool reads words and
// paths in UTF-8; on Linux the arguments already are, while on Windows a
// program's narrow arguments come in the ANSI code page.
#ifndef LEXORA_PLATFORM_ARGUMENTS_H_
#define LEXORA_PLATFORM_ARGUMENTS_H_

#include <string>

namespace lexora::platform {

// One argument of main() in UTF-8.
std::string ArgumentToUtf8(const char* arg);

}  // namespace lexora::platform

#endif  // LEXORA_PLATFORM_ARGUMENTS_H_

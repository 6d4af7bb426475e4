#include "platform/arguments.h"

#include <cstring>

#include "platform/codepage.h"

namespace lexora::platform {

// Narrow arguments are in the ANSI code page; a character that it cannot
// hold was already replaced when the system made them.
std::string ArgumentToUtf8(const char* arg) {
  const std::u16string wide =
      CodePageToWide(AnsiCodePage(), arg, std::strlen(arg));
  return WideToUtf8(wide);
}

}  // namespace lexora::platform

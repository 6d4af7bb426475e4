// The file name of the module (DLL, shared library or executable) that
// holds the component, and the form a path takes when handed to the
// engine.
#ifndef LEXORA_PLATFORM_MODULE_PATH_H_
#define LEXORA_PLATFORM_MODULE_PATH_H_

#include <cstddef>
#include <string>

#include "platform/codepage.h"
#include "platform/win_types.h"

namespace lexora::platform {

// The character that separates directories in a module path: '\\' on
// Windows, '/' elsewhere.
char PathSeparator();

// Writes the module's file name, NUL-ended, into buf (size bytes), as
// GetModuleFileNameA does: returns the number of bytes written without
// the NUL, 0 on failure; a name that does not fit is cut to size - 1
// bytes and size is returned.
size_t ModuleFileName(char* buf, size_t size);

// The code page in which ModuleFileName answers, for reading the name as
// text when looking for its last separator: the ANSI code page on Windows;
// elsewhere names are UTF-8 (65001), where no byte is a lead byte.
inline unsigned int ModuleNameCodePage() {
#if defined(_WIN32)
  return AnsiCodePage();
#else
  return 65001;
#endif
}

// A path given at the interface (n UTF-16 units) as the engine wants it:
// the ANSI code page on Windows, UTF-8 elsewhere.
std::string PathFromWide(const OLECHAR* s, size_t n);

}  // namespace lexora::platform

#endif  // LEXORA_PLATFORM_MODULE_PATH_H_

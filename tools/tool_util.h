// Small helpers shared by the subcommands of the lexora tool: numbers on
// the command line, text conversions for output, JSON strings and the
// default dictionary's path.
#ifndef LEXORA_TOOLS_TOOL_UTIL_H_
#define LEXORA_TOOLS_TOOL_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/win_types.h"
#include "tools/option_parser.h"

namespace lexora::tools {

// A decimal integer with an optional sign that fits 32 bits, and nothing
// else (no blanks, no hex). Returns false and leaves *value alone
// otherwise.
bool ParseInt32(const char* text, int32_t* value);

// The tool's default dictionary: the file LEXORA_DICT names (the first,
// when it lists several), else the
// installed one (share/lexora/dmlex.dic beside the tool's bin/ folder)
// when it exists, else "dmlex.dic" next to the running tool, built as the
// component builds it. Empty when none can be named (the tool's own path
// is unavailable or too long).
std::string DefaultDictionaryPath();

// s (UTF-8) as a JSON string with its quotes, appended to *out: '"', '\'
// and every control character below U+0020 are escaped.
void AppendJsonString(std::string* out, std::string_view s);

// s (UTF-8) made safe for a terminal: control characters other than tab
// and line feed (C0, DEL and C1) become '?'.
std::string TerminalSafe(const std::string& s);

// Takes the value of --dict, the path of a dictionary, into *utf8 as
// UTF-8. Returns the usage error for an empty one, else "".
std::string TakeDictOption(const Argument& dict, std::string* utf8);

// A path given in UTF-8 as the engine opens it: UTF-8 on Linux, the ANSI
// code page on Windows, as the component converts the path it is given.
std::string EnginePath(const std::string& utf8);

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_TOOL_UTIL_H_

// What lexora check and lexora info share: their arguments, reading the
// code-page option and the file, and showing head words of a dictionary
// on a terminal. The code-page option and the file operand are read the
// same way by lexora build and lexora dump.
#ifndef LEXORA_TOOLS_CHECK_OPTIONS_H_
#define LEXORA_TOOLS_CHECK_OPTIONS_H_

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "reader/dict_check.h"
#include "reader/file_bytes.h"
#include "tools/dictionary_choice.h"
#include "tools/option_parser.h"

namespace lexora::tools {

// The arguments "[--codepage N] [-d DIC | DIC]", the dictionary they
// name (the default one when they name none) and its bytes.
struct DictFileArgs {
  unsigned codePage = 0;  // 0: not given
  DictionaryChoice dict;
  const char* path = nullptr;  // dict.shown
  // Why the engine cannot open the file ("" when it opens): a file that
  // can be read but not opened is still read, for lexora check to list
  // what is wrong with it.
  std::string notOpened;
  std::string bytes;
};

// Reads the arguments of command (its table holds --help, --codepage and
// --dict), then the whole file they name. Returns -1 when the file is
// read; else the exit status, after --help has printed the usage on
// standard output or the usage error or the reason the dictionary cannot
// be opened has gone to standard error.
int ReadDictFileArgs(const Command& command, int argc, char** argv,
                     DictFileArgs* args);

// Takes -d/--dict or the one operand that names the dictionary into
// *utf8. Returns the usage error for a second one, else "".
std::string TakeDictionaryArgument(const Argument& a, std::string* utf8);

// Takes the value of --codepage into *codePage. Returns the usage error
// for a code page the conversions do not support, else "".
std::string TakeCodePageOption(const Argument& a, unsigned* codePage);

// Takes the one file operand a command names into *file. Returns the
// usage error for a second one, else "".
std::string TakeFileOperand(const Argument& a, const char** file);

// A code page number the conversions support; false for anything else.
inline bool ParseCodePage(const char* text, unsigned* codePage) {
  if (text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long value = std::strtoul(text, &end, 10);
  if (errno != 0 || *end != '\0' || value == 0 || value > 65535) return false;
  if (!platform::IsCodePageSupported(static_cast<unsigned>(value))) return false;
  *codePage = static_cast<unsigned>(value);
  return true;
}

// The code page of a dictionary's texts: the one the user named, else the
// one its writer recorded, else a guess from its bytes, else the ANSI code
// page. *how says which.
inline unsigned ChooseCodePage(unsigned given, const DictFigures& figures,
                               const char** how) {
  if (given != 0) {
    *how = "as given";
    return given;
  }
  if (figures.writerCodePage != 0 &&
      platform::IsCodePageSupported(figures.writerCodePage)) {
    *how = "recorded by the writer";
    return figures.writerCodePage;
  }
  unsigned guess = GuessCodePage(figures);
  if (guess != 0) {
    *how = "guessed from the texts";
    return guess;
  }
  *how = "texts are ASCII; the ANSI code page";
  return platform::AnsiCodePage();
}

// A head word as UTF-8 for a terminal: converted from the code page, with
// control characters shown as \xNN.
inline std::string ShowWord(unsigned codePage, const std::string& bytes) {
  std::u16string wide =
      platform::CodePageToWide(codePage, bytes.data(), bytes.size());
  std::u16string shown;
  for (char16_t c : wide) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == u'\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
      for (const char* p = hex; *p; ++p) shown += static_cast<char16_t>(*p);
    } else {
      shown += c;
    }
  }
  return platform::WideToUtf8(shown);
}

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_CHECK_OPTIONS_H_

// What an imported dictionary says about itself (title, source, licence
// and its own description), kept in a text file beside the dictionary:
// the dictionary file has no place for it. For X.dic the file is
// X.about; its first lines are "title: ...", "source: ...", "licence: ..."
// and "imported from: ...", then an empty line and the description.
//
// The file is read as any file from outside: at most kMaxAboutBytes, as
// UTF-8 (invalid bytes and control characters but line ends are dropped),
// and a file that is missing, too large or not a regular file is simply
// no about file.
#ifndef LEXORA_IMPORT_ABOUT_FILE_H_
#define LEXORA_IMPORT_ABOUT_FILE_H_

#include <string>

namespace lexora::import {

constexpr size_t kMaxAboutBytes = 256 << 10;

struct About {
  std::string title, source, licence, importedFrom;
  std::string description;
};

// The about file of the dictionary at dictPath.
std::string AboutPath(const std::string& dictPath);

// The text of an about file.
std::string FormatAbout(const About& about);

// Reads the about file of the dictionary at dictPath; false when there is
// none that can be read.
bool ReadAbout(const std::string& dictPath, About* about);

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_ABOUT_FILE_H_

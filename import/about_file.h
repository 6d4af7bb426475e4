// What an imported dictionary says about itself (title, source, licence
// and its own description), kept in a text file beside the dictionary:
// the dictionary file has no place for it. For X.dic the file is
// X.about; its first lines are "title: ...", "source: ...", "licence: ...",
// "imported from: ..." and "dictionary: SIZE bytes, checksum HEX", then an
// empty line and the description.
//
// The "dictionary" line ties the file to the dictionary it was written
// beside (reader/dictionary_tie.h): when another dictionary is later
// written to the same path, the about file no longer describes it and is
// not read, though it is left where it is. A file without the line (one
// written before there was a tie) is read as it is.
//
// The file is read as any file from outside: at most kMaxAboutBytes, as
// UTF-8 (invalid bytes and control characters but line ends are dropped),
// and a file that is missing, too large or not a regular file is simply
// no about file.
#ifndef LEXORA_IMPORT_ABOUT_FILE_H_
#define LEXORA_IMPORT_ABOUT_FILE_H_

#include <string>

#include "reader/dictionary_tie.h"

namespace lexora::import {

constexpr size_t kMaxAboutBytes = 256 << 10;

struct About {
  std::string title, source, licence, importedFrom;
  std::string description;
  // The dictionary the file describes; none for a file written before
  // there was a tie.
  bool tied = false;
  DictionaryTie dictionary;
};

// The about file of the dictionary at dictPath.
std::string AboutPath(const std::string& dictPath);

// The text of an about file.
std::string FormatAbout(const About& about);

enum class AboutStatus {
  kRead,
  kNone,  // missing, unreadable, too large, or without a title
  // Written for another dictionary, or for this one before it changed (a
  // "dictionary" line that cannot be read counts as another's): *about is
  // left empty, as for none.
  kOtherDictionary,
};

// Reads the about file of the dictionary at dictPath.
AboutStatus ReadAbout(const std::string& dictPath, About* about);

// What a program tells of the about file of the dictionary at dictPath
// when ReadAbout gives kOtherDictionary: one line, without a line end.
std::string StaleAboutNote(const std::string& dictPath);

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_ABOUT_FILE_H_

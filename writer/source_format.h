// The dictionary source format: a line-oriented UTF-8 text that holds the
// entries of a dictionary, and its printer. docs/source-format.md
// describes it for users.
//
//   %kind 1                 directives, before the first entry
//   %codepage 936
//   hello                   a head word starts in column 0
//     /he'lou/              phonetic text (byte 25, text, byte 25)
//     n. greeting...        a sense group: marker 1 and its text
//     - plain text          text with no marker
//     = extended text       one line of the extended text
//
// Texts take the escapes \\ and \xNN (any byte); in entry texts "..." is
// the ellipsis byte 26 and \. a literal dot. Everything but the escaped
// bytes is converted from UTF-8 to the target code page. Printing a
// document and parsing it again gives the same bytes for every entry.
#ifndef LEXORA_WRITER_SOURCE_FORMAT_H_
#define LEXORA_WRITER_SOURCE_FORMAT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "writer/dict_writer.h"

namespace lexora {

// No line of a source is longer than this. The longest line an entry can
// hold (the text of a whole entry, 509 bytes and its extended text of 4095
// on one line, every byte written as a \xNN escape) is under 19,000
// bytes; a longer line, even a comment, is an error.
constexpr size_t kMaxSourceLineBytes = 65536;
constexpr char kLongSourceLineMessage[] =
    "a line of over 65536 bytes, more than any entry can hold";

// The largest source lexora build reads, which it holds whole in memory:
// 8 GiB, about twice the largest dictionary file the format allows.
constexpr uint64_t kMaxSourceBytes = uint64_t{8} << 30;

struct SourceEntry {
  WriterEntry entry;  // texts in the document's code page
  int line = 0;       // line of the head word, from 1
};

// What lexora build does with a head word given again (%duplicates).
enum class Duplicates {
  kRefuse,  // the default: an error naming both lines
  kMerge,   // "%duplicates merge": its entry joined to the first one
  kKeep,    // "%duplicates keep": stored again, as the first is; a look-up
            // finds the first only (what a dump of such a file says)
};

struct SourceDocument {
  int kind = -1;               // %kind; -1 when the source names none
  Duplicates duplicates = Duplicates::kRefuse;
  unsigned codePage = 0;       // the code page of the entries' bytes
  bool preamble = false;       // %preamble N
  uint16_t preambleRecords = 0;
  std::vector<SourceEntry> entries;
};

struct SourceError {
  int line = 0;
  std::string message;
};

// Parses source text. The texts are converted to codePageOverride when it
// is nonzero, else to the code page that the source's %codepage names,
// else to defaultCodePage; doc->codePage tells which. Returns false when
// any line is wrong (a line over kMaxSourceLineBytes among them); *errors then lists the problems (at most
// maxErrors), each with its line.
bool ParseSource(const std::string& text, unsigned codePageOverride,
                 unsigned defaultCodePage, SourceDocument* doc,
                 std::vector<SourceError>* errors, size_t maxErrors = 20);

// Prints a document whose texts are in doc.codePage. A document whose
// entries hold a head word twice gets "%duplicates keep", so that it
// builds again as it is.
std::string PrintSource(const SourceDocument& doc);

// Bytes of code page cp shown as UTF-8 for a message: characters that
// convert back unchanged as themselves, every other byte as \xNN.
std::string BytesForMessage(const std::string& bytes, unsigned cp);

}  // namespace lexora

#endif  // LEXORA_WRITER_SOURCE_FORMAT_H_

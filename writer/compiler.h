// The dictionary compiler and its inverse: source text to file bytes
// (lexora build) and file bytes to source text (lexora dump).
#ifndef LEXORA_WRITER_COMPILER_H_
#define LEXORA_WRITER_COMPILER_H_

#include <string>
#include <vector>

#include "writer/dict_writer.h"

namespace lexora {

// What the command line says; it wins over the source's directives.
struct BuildSettings {
  int kind = -1;          // -1: the source's %kind, else 1
  unsigned codePage = 0;  // 0: the source's %codepage, else 1252
  // A head word given again: false refuses it (a look-up would only ever
  // find the first entry), true joins its entry to the first one.
  bool mergeDuplicates = false;
};

// The most errors of one kind (repeated head words, head words no look-up
// finds) that CompileSource lists; the rest are counted.
constexpr size_t kMaxListedBuildErrors = 20;

constexpr int kDefaultKind = 1;
constexpr unsigned kDefaultBuildCodePage = 1252;

// Compiles source text into the bytes of a dictionary file. An entry too
// long for one entry (content over 509 bytes) has the end of its text
// moved to the front of its extended text when the file is of kind 1 and
// its head word begins with a letter; *notes names each such entry.
// Returns false with *errors ("NAME:LINE: 'word': what is wrong") when
// the source is wrong or something cannot be stored, a head word is given
// twice (without settings.mergeDuplicates), or a head word can never be
// looked up (WhyHeadWordUnreachable). With mergeDuplicates each repeated
// head word's entry is joined to its first one (MergeEntries) and *notes
// says so.
bool CompileSource(const std::string& source, const std::string& sourceName,
                   const BuildSettings& settings, std::string* file,
                   std::vector<std::string>* errors,
                   std::vector<std::string>* notes);

// Shortens the text of an entry (bytes of code page cp) that does not fit
// an entry, moving the rest into its extended text; the cut falls between
// two characters, before a separator byte where one lies in the second
// half of what fits. Returns false with *error when it cannot be done; true
// without change for an entry that fits.
bool MoveOverflowToExtended(WriterEntry* entry, uint8_t kind, unsigned cp,
                            std::string* error);

// Writes a dictionary file back as source text. The code page of its
// texts is the one its writer's tag names, else codePage, else the ANSI
// code page. What the reader noticed and the dump may not show as the file
// does (a code page named but not known) goes into *warnings. Returns
// false with *error for a file that cannot be read.
bool DumpDictionary(const std::string& file, unsigned codePage,
                    std::string* source, std::vector<std::string>* warnings,
                    std::string* error);

}  // namespace lexora

#endif  // LEXORA_WRITER_COMPILER_H_

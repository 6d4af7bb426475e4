// The source parser, the printer and the compiler on hostile source text.
// Input: one byte of settings, then the source text.
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "writer/compiler.h"
#include "reader/dict_check.h"
#include "reader/dict_reader.h"
#include "writer/source_format.h"

namespace {

// Compares only the entries, position by position: head word, text and both extended fields. Other
// parts of the document are not compared, and the same entries in another order count as
// different.
bool SameEntries(const lexora::SourceDocument& a,
                 const lexora::SourceDocument& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (size_t i = 0; i < a.entries.size(); ++i) {
    const lexora::WriterEntry& x = a.entries[i].entry;
    const lexora::WriterEntry& y = b.entries[i].entry;
    if (x.headWord != y.headWord || x.text != y.text ||
        x.hasExtended != y.hasExtended || x.extended != y.extended)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t settings = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // Two bits of the settings byte pick one of four values, and indexes 0 and 3 both give 0. For
  // example, settings 0x06 gives index 2 and so 936.
  const unsigned pages[] = {0, 1252, 936, 0};
  const unsigned override = pages[settings & 3];

  lexora::SourceDocument doc;
  std::vector<lexora::SourceError> errors;
  if (lexora::ParseSource(text, override, 1252, &doc, &errors)) {
    // Printing and parsing again gives the same entries.
    const std::string printed = lexora::PrintSource(doc);
    lexora::SourceDocument again;
    std::vector<lexora::SourceError> againErrors;
    // The reparse uses the code page recorded in doc, not the override, so the printed text is
    // read under the page the first parse ended with.
    LEXORA_FUZZ_REQUIRE(lexora::ParseSource(printed, doc.codePage, 1252,
                                            &again, &againErrors),
                        "printed source parses");
    LEXORA_FUZZ_REQUIRE(SameEntries(doc, again),
                        "printed source gives the same entries");
  } else {
    // A refusal must come with at least one error.
    LEXORA_FUZZ_REQUIRE(!errors.empty(), "a refused source names a problem");
  }

  lexora::BuildSettings build;
  // Bit 2 picks the kind, and bits 3 and 4 pick the build's page apart from the parse's bits 0 and
  // 1. For example, settings 0x1C gives kind 0 and pages[3], which is 0.
  build.kind = (settings & 4) ? 0 : -1;
  build.codePage = pages[(settings >> 3) & 3];
  std::string file;
  std::vector<std::string> buildErrors, notes;
  // The compile runs on the raw text whatever the parse above returned, so source that the parser
  // refused still reaches the compiler.
  if (lexora::CompileSource(text, "fuzz.src", build, &file, &buildErrors,
                            &notes)) {
    // Every compiled file must pass three checks in turn: the checker, a full read and a dump back
    // to source.
    LEXORA_FUZZ_REQUIRE(lexora::CheckDictionary(file, 0).problemCount == 0,
                        "a compiled file passes the checker");
    lexora::DictContents contents;
    std::string error;
    LEXORA_FUZZ_REQUIRE(lexora::ReadDictionary(file, &contents, &error),
                        "a compiled file reads back");
    std::string source;
    std::vector<std::string> warnings;
    LEXORA_FUZZ_REQUIRE(
        lexora::DumpDictionary(file, 0, &source, &warnings, &error),
        "a compiled file dumps");
  } else {
    LEXORA_FUZZ_REQUIRE(!buildErrors.empty(), "a failed build says why");
  }
  return 0;
}

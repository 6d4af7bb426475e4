// The reader, the checker and the dumper on a hostile file. Input: the
// bytes of the dictionary file.
//
// Writing a file again and dumping it as source (twice, in two code pages)
// cost far more than checking and reading it: a large file is only checked
// and read, so that a run stays near a millisecond; the round trips are
// made on the small files, where the fuzzer finds most of its ways.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "writer/compiler.h"
#include "reader/dict_check.h"
#include "reader/dict_reader.h"
#include "writer/dict_writer.h"
#include "writer/source_format.h"

namespace {

// Above this a file is large.
constexpr size_t kLargeFile = 16 << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const bool large = file.size() > kLargeFile;

  // A damaged file may have thousands of problems, all described alike.
  lexora::CheckResult check = lexora::CheckDictionary(file, 64);
  LEXORA_FUZZ_REQUIRE(check.problems.size() == std::min<uint64_t>(check.problemCount, 64),
                      "the first problems are described");
  for (size_t i = 0; i < check.problems.size(); ++i) {
    LEXORA_FUZZ_REQUIRE(check.problems[i].rule != nullptr,
                        "every problem names its rule");
    (void)lexora::DescribePlace(check.problems[i].place);
  }
  (void)lexora::GuessCodePage(check.figures);

  lexora::DictContents contents;
  std::string error;
  const bool read = lexora::ReadDictionary(file, &contents, &error);
  if (large) return 0;
  if (read) {
    // What was read writes again, when the writer takes it, into a file
    // that reads back the same entries.
    std::string again;
    lexora::WriterError writeError;
    if (lexora::WriteDictionary(contents.entries, contents.options, &again,
                                &writeError)) {
      lexora::DictContents second;
      std::string secondError;
      LEXORA_FUZZ_REQUIRE(
          lexora::ReadDictionary(again, &second, &secondError),
          "a file our writer wrote reads back");
      LEXORA_FUZZ_REQUIRE(second.entries.size() == contents.entries.size(),
                          "the copy holds as many entries");
      LEXORA_FUZZ_REQUIRE(lexora::CheckDictionary(again, 0).problemCount == 0,
                          "a file our writer wrote passes the checker");
    }
  }

  for (unsigned cp : {1252u, 936u}) {
    std::string source;
    std::vector<std::string> warnings;
    std::string dumpError;
    if (!lexora::DumpDictionary(file, cp, &source, &warnings, &dumpError))
      continue;
    LEXORA_FUZZ_REQUIRE(read, "a file that dumps reads");
    // The dumped source parses into the entries that the reader read.
    lexora::SourceDocument doc;
    std::vector<lexora::SourceError> errors;
    LEXORA_FUZZ_REQUIRE(lexora::ParseSource(source, 0, cp, &doc, &errors),
                        "a dumped source parses");
    size_t next = 0;
    for (const lexora::WriterEntry& e : contents.entries) {
      LEXORA_FUZZ_REQUIRE(next < doc.entries.size(),
                          "the dump holds every entry");
      const lexora::WriterEntry& d = doc.entries[next++].entry;
      LEXORA_FUZZ_REQUIRE(d.headWord == e.headWord && d.text == e.text &&
                              d.hasExtended == e.hasExtended &&
                              d.extended == e.extended,
                          "a dumped entry parses back unchanged");
    }
    LEXORA_FUZZ_REQUIRE(next == doc.entries.size(),
                        "the dump holds no more entries");
  }
  return 0;
}

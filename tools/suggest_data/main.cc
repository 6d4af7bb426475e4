// lexora-suggest-data: writes the suggestion data of a dictionary built
// elsewhere (the default dictionary, built by its importer) beside it, as
// lexora build does for the dictionaries it builds. A build-time program.
//
//   lexora-suggest-data DICT [--frequencies FILE]
#include <cstdio>
#include <cstring>
#include <string>

#include "component/suggest.h"
#include "tools/suggest_write.h"

int main(int argc, char** argv) {
  using namespace lexora::tools;
  const char* dict = nullptr;
  const char* list = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frequencies") == 0 && i + 1 < argc) {
      list = argv[++i];
    } else if (dict == nullptr && argv[i][0] != '-') {
      dict = argv[i];
    } else {
      dict = nullptr;
      break;
    }
  }
  if (dict == nullptr) {
    std::fprintf(stderr,
                 "usage: lexora-suggest-data DICT [--frequencies FILE]\n"
                 "Writes DICT.suggest, the suggestion data of DICT; a "
                 "word-frequency list (a word and its count a line) tells "
                 "it how common words are.\n");
    return 2;
  }
  std::string error;
  WordFrequencies frequencies;
  if (list != nullptr && !ReadWordFrequencies(list, &frequencies, &error)) {
    std::fprintf(stderr, "lexora-suggest-data: cannot read '%s': %s\n", list,
                 error.c_str());
    return 2;
  }
  if (!WriteSuggestionCompanion(dict, list != nullptr ? &frequencies : nullptr,
                                &error)) {
    std::fprintf(stderr, "lexora-suggest-data: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

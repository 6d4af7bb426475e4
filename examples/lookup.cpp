// Looks words up with liblexora's C++ wrapper; the same program as
// lookup.c, with the same output:
//
//   lookup-cpp [-d DICTIONARY] WORD...
#include <lexora/lexora.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Prints what the dictionary says about word; false when the word is only
// guessed (the nearest head word) or not found.
bool Show(lexora::Dictionary& dict, const std::string& word) {
  dict.lookup(word);  // Match::Nearest: some head word always comes back
  const lexora::Kind kind = dict.kind();
  if (kind == lexora::Kind::None || kind == lexora::Kind::Nearest) {
    if (kind == lexora::Kind::Nearest)
      std::cout << word << ": not in the dictionary; the nearest head word is "
                << dict.title() << "\n";
    else
      std::cout << word << ": not found\n";
    const std::vector<std::string> meant = dict.suggest(word);
    if (!meant.empty()) {
      std::cout << "  did you mean:";
      for (size_t i = 0; i < meant.size(); ++i)
        std::cout << (i == 0 ? " " : ", ") << meant[i];
      std::cout << "?\n";
    }
    return false;
  }
  std::cout << word << ": " << dict.title();
  if (!dict.phonetic().empty()) std::cout << " /" << dict.phonetic() << "/";
  std::cout << "\n  " << dict.explain() << "\n";
  if (!dict.extended().empty())
    std::cout << "  extended: " << dict.extended() << "\n";
  if (dict.browse(dict.title())) {
    std::cout << "  then:";
    for (int n = 0; n < 2; ++n) {
      const std::optional<std::string> head = dict.next();
      if (!head) break;
      std::cout << " " << *head;
    }
    std::cout << "\n";
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;  // empty: the default dictionary
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "-d") {
    path = argv[2];
    first = 3;
  }
  if (first >= argc) {
    std::cerr << "usage: " << argv[0] << " [-d DICTIONARY] WORD...\n";
    return 2;
  }

  std::optional<lexora::Dictionary> dict;
  try {
    if (path.empty())
      dict.emplace();
    else
      dict.emplace(path);
  } catch (const lexora::Error& e) {
    std::cerr << e.message() << "\n";  // "cannot open PATH: the reason"
    return 2;
  }

  int missed = 0;
  try {
    for (int i = first; i < argc; ++i)
      if (!Show(*dict, argv[i])) missed = 1;
  } catch (const lexora::Error& e) {
    std::cerr << "error: " << e.message() << "\n";
    return 2;
  }
  return missed;  // the dictionary closes itself
}

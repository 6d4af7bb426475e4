// lexora-wordnet: builds the default dictionary from the WordNet 3.0
// database and the CMU pronouncing dictionary.
//
//   lexora-wordnet --wordnet DIR --cmu LEXICON [--core SOURCE]
//                  [--frequency LIST] -o OUT.dic
//
// SOURCE holds the everyday words WordNet lacks (data/core-english.src),
// LIST how often words are used (data/frequency/subtlex-us.tsv).
// Writes a kind-1 dictionary in code page 1252 (the texts are ASCII) and
// reports on standard output what had to be shortened to fit the format.
// Exit status: 0 written, 1 the data cannot be stored, 2 usage error or an
// input that cannot be read.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "importer/core_english.h"
#include "importer/dictionary_builder.h"
#include "importer/phonetics.h"
#include "importer/rule_check.h"
#include "importer/word_frequency.h"
#include "importer/wordnet_source.h"
#include "format/format.h"
#include "writer/dict_writer.h"

namespace {

// Compares two words byte by byte after FoldAsciiCase, so a title that differs from the expected
// base only in case, such as "March" against "march", still counts as the same word; different
// lengths fail at once.
bool SameWord(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAsciiCase(static_cast<unsigned char>(a[i])) !=
        FoldAsciiCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A file name in the temporary folder that nothing uses yet.
std::string ScratchPath() {
  // Falls back to the current folder when the temporary folder cannot be found.
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = ".";
  std::random_device random;
  // The name joins a random_device value with the steady clock count plus the attempt number, each
  // as eight hex digits, so two runs started together still get different names.
  const auto now = static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  std::filesystem::path path;
  // Up to 100 names are tried; the loop stops at the first one that does not exist and whose
  // existence check raised no error, and otherwise the last name tried is returned.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof(name), "lexora-wordnet-%08x%08x.dic",
                  static_cast<unsigned>(random()), now + attempt);
    path = dir / name;
    if (!std::filesystem::exists(path, ec) && !ec) break;
  }
  return path.string();
}

// Prints the optional message and then the usage text to standard error, and returns 2, the
// usage-error status that main passes on.
int Usage(const char* message) {
  if (message != nullptr) std::fprintf(stderr, "lexora-wordnet: %s\n", message);
  std::fprintf(stderr,
               "usage: lexora-wordnet --wordnet DIR --cmu LEXICON [--core SOURCE]\n"
               "  DIR      WordNet 3.0 database (data.noun, index.noun, ...,\n"
               "           *.exc, cntlist.rev)\n"
               "  LEXICON  CMU pronouncing dictionary in lexicon form\n"
               "           (lines like (\"word\" nil (((w er d) 1))))\n"
               "                      [--frequency LIST] -o OUT.dic\n"
               "  SOURCE   the everyday words, in the dictionary source format\n"
               "           (data/core-english.src)\n"
               "  LIST     word frequencies, WORD<TAB>COUNT a line\n"
               "           (data/frequency/subtlex-us.tsv)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lexora;
  std::string wordnetDir, cmuPath, corePath, frequencyPath, outPath;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The comma operator prints the usage and discards its 2, so --help exits with 0.
    if (a == "--help") return Usage(nullptr), 0;
    // Every option but --help takes a value, so the last argument is checked for one before its
    // name is: "lexora-wordnet --bogus" reports a missing value, not an unknown argument.
    if (i + 1 >= argc) return Usage(("missing value after " + a).c_str());
    if (a == "--wordnet") wordnetDir = argv[++i];
    else if (a == "--cmu") cmuPath = argv[++i];
    else if (a == "--core") corePath = argv[++i];
    else if (a == "--frequency") frequencyPath = argv[++i];
    else if (a == "-o") outPath = argv[++i];
    else return Usage(("unknown argument " + a).c_str());
  }
  // --core and --frequency may be left out; the build then gets an empty list and an empty
  // frequency map.
  if (wordnetDir.empty() || cmuPath.empty() || outPath.empty())
    return Usage("--wordnet, --cmu and -o are all needed");

  // The time printed at the end runs from here, so it covers loading, building, writing and the
  // final check.
  auto start = std::chrono::steady_clock::now();
  std::string error;
  wordnet::WordNetData data;
  if (!wordnet::LoadWordNet(wordnetDir, &data, &error)) {
    std::fprintf(stderr, "lexora-wordnet: %s\n", error.c_str());
    return 2;
  }
  wordnet::Pronunciations phonetics;
  if (!phonetics.Load(cmuPath, &error)) {
    std::fprintf(stderr, "lexora-wordnet: %s\n", error.c_str());
    return 2;
  }
  // Must follow Load: Add keeps the first sound of each tag, so these sounds only fill tags the
  // lexicon lacks, and only words Load has added receive them.
  phonetics.AddSoundsByPartOfSpeech();
  std::vector<wordnet::CoreEntry> everyday;
  if (!corePath.empty() && !wordnet::LoadCoreEnglish(corePath, &everyday, &error)) {
    std::fprintf(stderr, "lexora-wordnet: %s\n", error.c_str());
    return 2;
  }
  wordnet::WordFrequencies frequencies;
  if (!frequencyPath.empty() &&
      !wordnet::LoadWordFrequencies(frequencyPath, &frequencies, &error)) {
    std::fprintf(stderr, "lexora-wordnet: %s\n", error.c_str());
    return 2;
  }
  // The options point at the local list and map, which live until main returns.
  wordnet::BuildOptions buildOptions;
  buildOptions.everyday = &everyday;
  buildOptions.frequencies = &frequencies;
  std::vector<WriterEntry> entries;
  wordnet::BuildReport report;
  // Each CheckedForm pairs a form with the base word it must reduce to; the check after writing
  // compares against that base.
  std::vector<wordnet::CheckedForm> reduced;
  // The suffix rules are checked on a scratch dictionary of its own in the
  // temporary folder.
  wordnet::ComponentRuleCheck rules(ScratchPath());
  if (!wordnet::BuildEntries(data, phonetics, buildOptions, &rules,
                             &entries, &report, &reduced, &error)) {
    std::fprintf(stderr, "lexora-wordnet: %s\n", error.c_str());
    return 1;
  }
  WriterOptions options;
  options.kind = DICT_KIND_LETTER_SECTIONS;
  options.codePage = 1252;
  std::string bytes;
  WriterError werror;
  // werror.entry is the index of the failing entry, or negative, which prints "-".
  if (!WriteDictionary(entries, options, &bytes, &werror)) {
    std::fprintf(stderr, "lexora-wordnet: entry '%s': %s\n",
                 werror.entry >= 0 ? entries[werror.entry].headWord.c_str() : "-",
                 werror.message.c_str());
    return 1;
  }
  // A file that cannot be written exits with status 2, like an input that cannot be read.
  if (!WriteFileAtomically(outPath, bytes, &error)) {
    std::fprintf(stderr, "lexora-wordnet: %s\n", error.c_str());
    return 2;
  }
  // The forms left to the suffix rules, looked up in the file written.
  std::vector<std::string> forms, answers;
  // One form per checked entry, in the same order, so answers[i] belongs to reduced[i];
  // LookUpForms sizes answers to match and leaves "" where a look-up finds nothing.
  for (const wordnet::CheckedForm& f : reduced) forms.push_back(f.form);
  if (!wordnet::LookUpForms(outPath, forms, &answers)) {
    std::fprintf(stderr, "lexora-wordnet: cannot open %s to check it\n",
                 outPath.c_str());
    return 1;
  }
  // Every form whose answer is not its base, case ignored, is counted, but only the first ten are
  // printed. Any such form makes the run fail with status 1, although the file stays written.
  size_t wrong = 0;
  for (size_t i = 0; i < reduced.size(); ++i)
    if (!SameWord(answers[i], reduced[i].base)) {
      if (wrong++ < 10)
        std::fprintf(stderr, "lexora-wordnet: '%s' reduces to '%s', not '%s'\n",
                     reduced[i].form.c_str(), answers[i].c_str(),
                     reduced[i].base.c_str());
    }
  if (wrong > 0) {
    std::fprintf(stderr, "lexora-wordnet: %zu forms miss their base word\n",
                 wrong);
    return 1;
  }
  double seconds = std::chrono::duration<double>(
                       std::chrono::steady_clock::now() - start).count();

  std::printf("%s: %zu bytes, %zu entries (%zu everyday words, %zu lemmas, "
              "%zu forms of which %zu irregular), %zu lemmas that are forms too, "
              "%zu with a phonetic text, %zu with an extended text (%zu sharing "
              "one); %.1f s\n",
              outPath.c_str(), bytes.size(), entries.size(), report.everydayEntries,
              report.lemmaEntries, report.formEntries, report.irregularEntries,
              report.alsoReadings, report.withPhonetic, report.extendedTexts,
              report.sharedTexts, seconds);
  std::printf("  %zu forms checked through the suffix rules in %zu rounds: "
              "%zu answer with their base word; %zu irregular forms whose "
              "base word is missing left out\n",
              report.formsChecked, report.ruleRounds, reduced.size(),
              report.formsWithoutBase);
  // The limit shown is that of a default BuildOptions, the same one the build used, since only
  // everyday and frequencies were set.
  for (const std::string& head : report.tooLong)
    std::printf("  left out, longer than a title shows (%zu bytes): %s\n",
                wordnet::BuildOptions().maxTitle, head.c_str());
  // One line per key whose entries had to share a block, telling how many explanations were cut
  // and whether phonetic texts were dropped.
  for (const wordnet::ShortenedKey& k : report.shortenedKeys) {
    std::printf("  key '%s': %zu entries share one block; the explanations "
                "of %zu, used %ld times or less, were cut (to %zu bytes of "
                "sense text for the most used of them)%s\n",
                k.key.c_str(), k.entries, k.shortened, k.mostUsedCut,
                k.explanationCap,
                k.phoneticsDropped ? ", phonetic texts left out" : "");
  }
  return 0;
}

// lexora check: a dictionary file against every rule of the format.
//
//   lexora check [--codepage N] [-d DIC | DIC]
//
// Lists each problem with its place on standard output, one per line:
// "PLACE: WHAT [RULE]", then a summary line. Exit status: 0 for a sound
// file, 1 for a file with problems, 2 for a usage error or a dictionary
// that cannot be opened (after its problems, when it could be read).
#include <cstdio>
#include <string>

#include "tools/check_options.h"
#include "tools/commands.h"
#include "tools/dictionary_choice.h"
#include "reader/dict_check.h"
#include "writer/head_word_rules.h"

namespace lexora::tools {

namespace {

void PrintCheckUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora check [--codepage N] [-d DIC | DIC]\n"
      "\n"
      "Checks the dictionary file DIC (default: the default dictionary)\n"
      "against every rule of the format:\n"
      "header, index tables, sub-index order, block bounds, entries that\n"
      "fill their blocks exactly, keys and order of the entries, links and\n"
      "extended texts, head words stored twice (a look-up finds the first\n"
      "only) and head words no look-up can find (in the code page the\n"
      "file records or --codepage names: one that begins with U+00FF or\n"
      "above, or whose bytes are no text of the code page). Each problem\n"
      "is printed on its own line with its place (bucket, record, block\n"
      "offset, entry) and the rule's name.\n"
      "\n"
      "options:\n"
      "  -d, --dict DIC\n"
      "                the dictionary file, as DIC alone (default: the file\n"
      "                LEXORA_DICT names, else share/lexora/dmlex.dic of the\n"
      "                tree lexora is installed in, else dmlex.dic next to\n"
      "                lexora)\n"
      "  --codepage N  show head words in code page N (default: the one\n"
      "                the file records, else a guess)\n"
      "  --help        show this text\n"
      "\n"
      "exit status: 0 sound, 1 problems found, 2 usage error or a\n"
      "dictionary that cannot be opened (its problems are listed first when\n"
      "it can be read).\n");
}

const OptionSpec kCheckOptions[] = {kHelpOption, kDictOption,
                                    kCodePageOption};
const Command kCheck = {"check", kCheckOptions, PrintCheckUsage};

}  // namespace

int RunCheck(int argc, char** argv) {
  DictFileArgs args;
  const int status = ReadDictFileArgs(kCheck, argc, argv, &args);
  if (status >= 0) return status;
  const char* path = args.path;
  // Whether a look-up can find a head word depends on the code page of
  // the texts: judged when it is given or recorded, not on a guess.
  unsigned judged = args.codePage != 0 ? args.codePage
                                       : TaggedCodePage(args.bytes);
  if (!platform::IsCodePageSupported(judged)) judged = 0;
  HeadWordReach reach;
  if (judged != 0)
    reach = [judged](const std::string& word) {
      return WhyHeadWordUnreachable(word, judged);
    };
  CheckResult result = CheckDictionary(args.bytes, 10000, reach);
  const char* how = "";
  unsigned shownCodePage =
      ChooseCodePage(args.codePage, result.figures, &how);
  auto show = [shownCodePage](const std::string& word) {
    return ShowWord(shownCodePage, word);
  };
  for (const CheckProblem& p : result.problems) {
    std::printf("%s: %s [%s]\n", DescribePlace(p.place, show).c_str(),
                p.message.c_str(), p.rule);
  }
  if (result.problemCount > result.problems.size()) {
    std::printf("... and %llu more problems, not listed\n",
                static_cast<unsigned long long>(result.problemCount -
                                                result.problems.size()));
  }
  for (const CheckProblem& p : result.headWordProblems) {
    std::printf("%s: %s [%s]\n", DescribePlace(p.place, show).c_str(),
                p.message.c_str(), p.rule);
  }
  if (result.headWordProblemCount > result.headWordProblems.size()) {
    std::printf("... and %llu more head words a look-up never finds, not "
                "listed\n",
                static_cast<unsigned long long>(
                    result.headWordProblemCount -
                    result.headWordProblems.size()));
  }
  const DictFigures& f = result.figures;
  const uint64_t total = result.problemCount + result.headWordProblemCount;
  // A file the engine cannot open is refused as every subcommand refuses
  // it, after what is wrong with it.
  if (!args.notOpened.empty()) {
    if (total != 0)
      std::printf("%s: %llu problem%s\n", path,
                  static_cast<unsigned long long>(total),
                  total == 1 ? "" : "s");
    std::fflush(stdout);
    return CannotOpenDictionary("check", args.dict, args.notOpened);
  }
  if (total == 0) {
    std::printf("%s: sound: %llu entries in %llu blocks\n", path,
                static_cast<unsigned long long>(f.entries),
                static_cast<unsigned long long>(f.blocks));
    return kExitOk;
  }
  std::printf("%s: %llu problem%s\n", path,
              static_cast<unsigned long long>(total), total == 1 ? "" : "s");
  return kExitSome;
}

}  // namespace lexora::tools

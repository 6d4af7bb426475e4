/*
 * Picks the dictionary a subcommand works on, checks whether the engine opens it, and reports a
 * failure in one form for every subcommand. ChooseDictionary fills a DictionaryChoice that
 * WhyNotOpened and CannotOpenDictionary then read: shown is for messages, enginePath for the
 * engine.
 */
#include "tools/dictionary_choice.h"

#include <cstdio>

#include "engine/dict_engine.h"
#include "engine/open_failure.h"
#include "tools/commands.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

constexpr char kUnnamedDefault[] = "dmlex.dic next to lexora";
constexpr char kUnnamedReason[] =
    "lexora's own path is unknown, or too long for the path of the default "
    "dictionary (259 bytes at most)";

}  // namespace

DictionaryChoice ChooseDictionary(const std::string& givenUtf8) {
  DictionaryChoice d;
  if (!givenUtf8.empty()) {
    d.shown = givenUtf8;
    d.enginePath = EnginePath(givenUtf8);
    return d;
  }
  d.enginePath = DefaultDictionaryPath();
  // An empty default path still gets a name to show, and WhyNotOpened then answers with
  // kUnnamedReason without trying to open anything.
  d.shown = d.enginePath.empty() ? kUnnamedDefault : d.enginePath;
  return d;
}

std::string WhyNotOpened(const DictionaryChoice& dict) {
  if (dict.enginePath.empty()) return kUnnamedReason;
  CDictEngine engine;
  if (engine.Open(dict.enginePath.c_str()) == DICT_OK) return "";
  const std::string why = engine::DescribeOpenFailure(engine.LastOpenFailure());
  // An empty description still becomes a reason, because callers take "" to mean the dictionary
  // opened.
  return why.empty() ? "not a dictionary" : why;
}

int CannotOpenDictionary(const char* command, const DictionaryChoice& dict,
                         const std::string& reason) {
  std::fprintf(stderr, "lexora %s: cannot open dictionary '%s': %s\n",
               command, dict.shown.c_str(), reason.c_str());
  return kExitUsage;
}

}  // namespace lexora::tools

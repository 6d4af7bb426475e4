// The subcommands of the lexora tool, the options they take and their exit
// statuses. Each subcommand takes the arguments after its name and returns
// the process exit status.
#ifndef LEXORA_TOOLS_COMMANDS_H_
#define LEXORA_TOOLS_COMMANDS_H_

#include "tools/option_parser.h"

namespace lexora::tools {

int RunLookup(int argc, char** argv);
int RunBrowse(int argc, char** argv);
int RunBuild(int argc, char** argv);
int RunDump(int argc, char** argv);
int RunCheck(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunSuggest(int argc, char** argv);
int RunServe(int argc, char** argv);
int RunImport(int argc, char** argv);

// Exit statuses shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitSome = 1;   // some words not found, problems found
constexpr int kExitUsage = 2;  // usage error, unreadable input

// Every option of lexora, one row each; a command's table lists the rows
// it takes, so that an option is spelt the same wherever it appears.
enum OptionId : int {
  kDict,      // a dictionary file (lookup, browse, suggest, serve)
  kFlag,      // the comparison flag (lookup)
  kJson,      // JSON lines (lookup)
  kCount,     // how many head words (browse, suggest)
  kReverse,   // walk backwards (browse)
  kOutput,    // the file to write (build, dump)
  kCodePage,  // the code page of the texts (build, dump, check, info)
  kKind,      // the kind of file to write (build)
  kVersion,   // lexora's version (lexora itself)
  kListen,       // the address and port to listen on (serve)
  kMaxClients,   // how many clients at once (serve)
  kIdleTimeout,  // seconds a client may stay idle (serve)
  kMergeDuplicates,  // join entries of one head word (build)
  kAll,              // every dictionary's answer (lookup)
  kColor,        // colour in the readable output (lookup)
  kLog,          // the file requests are logged to (serve)
  kMaxPerAddress,        // how many clients from one address (serve)
  kFirstCommandTimeout,  // seconds a new client may stay silent (serve)
  kNoSuggestions,  // no suggestion data beside the output (build)
  kFrequencies,    // a word-frequency list for the suggestion data (build)
};

constexpr OptionSpec kHelpOption{kHelp, 'h', "help", false};
// --help without the short form, for the commands that never took "-h".
constexpr OptionSpec kLongHelpOption{kHelp, '\0', "help", false};
constexpr OptionSpec kDictOption{kDict, 'd', "dict", true};
constexpr OptionSpec kFlagOption{kFlag, '\0', "flag", true};
constexpr OptionSpec kJsonOption{kJson, '\0', "json", false};
constexpr OptionSpec kCountOption{kCount, '\0', "count", true};
constexpr OptionSpec kReverseOption{kReverse, '\0', "reverse", false};
constexpr OptionSpec kOutputOption{kOutput, 'o', "", true};
constexpr OptionSpec kCodePageOption{kCodePage, '\0', "codepage", true};
constexpr OptionSpec kKindOption{kKind, '\0', "kind", true};
constexpr OptionSpec kVersionOption{kVersion, 'V', "version", false};
constexpr OptionSpec kListenOption{kListen, '\0', "listen", true};
constexpr OptionSpec kMaxClientsOption{kMaxClients, '\0', "max-clients", true};
constexpr OptionSpec kIdleTimeoutOption{kIdleTimeout, '\0', "idle-timeout",
                                        true};
constexpr OptionSpec kMergeDuplicatesOption{kMergeDuplicates, '\0',
                                            "merge-duplicates", false};
constexpr OptionSpec kAllOption{kAll, '\0', "all", false};
constexpr OptionSpec kColorOption{kColor, '\0', "color", true};
constexpr OptionSpec kLogOption{kLog, '\0', "log", true};
constexpr OptionSpec kMaxPerAddressOption{kMaxPerAddress, '\0',
                                          "max-per-address", true};
constexpr OptionSpec kFirstCommandTimeoutOption{
    kFirstCommandTimeout, '\0', "first-command-timeout", true};
constexpr OptionSpec kNoSuggestionsOption{kNoSuggestions, '\0',
                                          "no-suggestions", false};
constexpr OptionSpec kFrequenciesOption{kFrequencies, '\0', "frequencies",
                                        true};

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_COMMANDS_H_

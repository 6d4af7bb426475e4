// The subcommands of the lexora tool. Each takes the arguments after its
// name and returns the process exit status.
#ifndef LEXORA_TOOLS_COMMANDS_H_
#define LEXORA_TOOLS_COMMANDS_H_

namespace lexora::tools {

int RunLookup(int argc, char** argv);
int RunBrowse(int argc, char** argv);
int RunBuild(int argc, char** argv);
int RunDump(int argc, char** argv);
int RunCheck(int argc, char** argv);
int RunInfo(int argc, char** argv);

// Exit statuses shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitSome = 1;   // some words not found, problems found
constexpr int kExitUsage = 2;  // usage error, unreadable input

}  // namespace lexora::tools

#endif  // LEXORA_TOOLS_COMMANDS_H_

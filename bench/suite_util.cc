/*
 * Helpers for the benchmark suite: finding the running executable, holding word lists as BSTRs,
 * and running child processes. RunProcess starts the run_measured helper beside the executable,
 * passing the stdin path (or "-") and then argv, and parses the one-line "peak seconds status"
 * report it writes to a pipe. OutputOf runs a command found on PATH, with stdin and stderr on
 * /dev/null, and returns its stdout and exit status. ProbeMemory reruns this executable with
 * --memory-probe, so that RunMemoryProbe runs in a fresh process whose peak memory the helper
 * reports.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_files.h"
#include "bench/map_baseline.h"
#include "bench/suite.h"
#include "component/dictionary.h"
#include "platform/bstr.h"
#include "platform/codepage.h"

extern char** environ;

namespace lexora::bench {

// readlink writes no NUL, so the string is built from the returned length n. A failure yields an
// empty string.
std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

namespace {

// Falls back to "." when the path holds no slash, which includes an empty SelfPath.
std::string SelfFolder() {
  const std::string self = SelfPath();
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? "." : self.substr(0, slash);
}

// The explicit length keeps any embedded NULs. The char16_t units are reinterpreted as OLECHAR.
BSTR MakeBstr(const std::u16string& wide) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
}

}  // namespace

BstrList::BstrList(const std::vector<std::string>& utf8) {
  for (const std::string& w : utf8)
    words_.push_back(MakeBstr(lexora::platform::Utf8ToWide(w)));
}

BstrList BstrList::FromAnsi(const std::vector<std::string>& ansi) {
  BstrList list;
  for (const std::string& w : ansi)
    list.words_.push_back(
        MakeBstr(lexora::platform::AnsiToWide(w.data(), w.size())));
  return list;
}

// Clearing the source leaves its destructor nothing to free, so no BSTR is freed twice.
BstrList::BstrList(BstrList&& other) noexcept
    : words_(std::move(other.words_)) {
  other.words_.clear();
}

// Frees each BSTR this list holds exactly once.
BstrList::~BstrList() {
  for (BSTR w : words_) SysFreeString(w);
}

ProcessRun RunProcess(const std::vector<std::string>& argv,
                      const std::string& stdinPath) {
  ProcessRun run;
  // Started through run_measured, whose report comes through a pipe.
  const std::string helper = SelfFolder() + "/run_measured";
  std::vector<std::string> all = {helper, stdinPath.empty() ? "-" : stdinPath};
  all.insert(all.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (const std::string& a : all) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child's stdout becomes the pipe's write end. The addclose action keeps the read end out of
  // the child.
  int report[2];
  if (pipe(report) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], 1);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end before reading; otherwise read would never see end-of-file. If
  // the spawn failed, this close leaves no writer, so the read loop ends at once.
  close(report[1]);
  std::string line;
  char buf[256];
  ssize_t n;
  while ((n = read(report[0], buf, sizeof(buf))) > 0) line.append(buf, static_cast<size_t>(n));
  close(report[0]);
  if (spawned != 0) return run;
  int status = 0;
  // A helper that cannot be waited for, dies on a signal or exits non-zero leaves run at its
  // defaults.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return run;
  long peak = 0;
  double seconds = 0;
  int exitStatus = -1;
  // For example, a report of "10240 0.52 0" gives peakKib 10240, seconds 0.52, status 0 and ok
  // true. A negative status parses but leaves ok false.
  if (std::sscanf(line.c_str(), "%ld %lf %d", &peak, &seconds, &exitStatus) != 3)
    return run;
  run.ok = exitStatus >= 0;
  run.status = exitStatus;
  run.seconds = seconds;
  run.peakKib = peak;
  return run;
}

// *status stays -1 unless the child is waited for and exits normally.
std::string OutputOf(const std::vector<std::string>& argv, int* status) {
  *status = -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return std::string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  // Reads the child's output in 64 KiB chunks until end-of-file.
  char buf[65536];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof(buf))) > 0) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  if (spawned != 0) return text;
  int waited = 0;
  if (waitpid(pid, &waited, 0) == pid && WIFEXITED(waited))
    *status = WEXITSTATUS(waited);
  return text;
}

long ProbeMemory(const std::string& kind, int objects) {
  const Paths& p = SuitePaths();
  const ProcessRun run = RunProcess(
      {SelfPath(), "--memory-probe=" + kind, std::to_string(objects),
       "--dict=" + p.dict, "--words=" + p.words},
      "");
  // Returns -1 when the run fails or the probe exits with a non-zero status.
  return run.ok && run.status == 0 ? run.peakKib : -1;
}

// Returns 2 when the word list is empty, any Open fails, the map fails to load, or kind is
// unknown; otherwise it returns 0. Lookups still run after an Open failure.
int RunMemoryProbe(const std::string& kind, int objects) {
  const std::vector<std::string>& words = WordList("batch.txt");
  if (words.empty()) return 2;
  BstrList bstrs(words);
  BSTR path = MakeBstr(lexora::platform::Utf8ToWide(SuitePaths().dict));
  // Return values are ignored; each of the three strings is freed on every pass.
  auto lookAll = [&](auto& object) {
    for (size_t i = 0; i < bstrs.size(); ++i) {
      object.Lookup(bstrs[i], 0);
      BSTR t = nullptr, ph = nullptr, e = nullptr;
      object.GetTitle(&t);
      object.GetPhonetic(&ph);
      object.GetExplain(&e);
      SysFreeString(t);
      SysFreeString(ph);
      SysFreeString(e);
    }
  };
  int status = 0;
  if (kind == "lexora") {
    // Every object stays alive at once, so the measured peak covers all of them together.
    std::vector<std::unique_ptr<CDictionary>> all;
    for (int i = 0; i < objects; ++i) {
      all.push_back(std::make_unique<CDictionary>());
      if (all.back()->Open(path) != S_OK) status = 2;
    }
    for (auto& d : all) lookAll(*d);
  } else if (kind == "map") {
    auto map = MapDictionary::Load(SuitePaths().dict);
    if (!map) status = 2;
    std::vector<std::unique_ptr<MapDictionary>> all;
    // Every MapDictionary is built from the same loaded map. None is built when loading failed.
    for (int i = 0; i < objects && map; ++i)
      all.push_back(std::make_unique<MapDictionary>(map));
    for (auto& d : all) lookAll(*d);
  } else {
    status = 2;
  }
  // Only path is freed here; the BstrList destructor frees the words.
  SysFreeString(path);
  return status;
}

}  // namespace lexora::bench

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

namespace {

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

BstrList::BstrList(BstrList&& other) noexcept
    : words_(std::move(other.words_)) {
  other.words_.clear();
}

BstrList::~BstrList() {
  for (BSTR w : words_) SysFreeString(w);
}

ProcessRun RunProcess(const std::vector<std::string>& argv,
                      const std::string& stdinPath) {
  ProcessRun run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(
      &actions, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(),
      O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                              start)
                    .count();
  run.peakKib = usage.ru_maxrss;
  run.ok = WIFEXITED(status);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string SelfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

long ProbeMemory(const std::string& kind, int objects) {
  const Paths& p = SuitePaths();
  const ProcessRun run = RunProcess(
      {SelfPath(), "--memory-probe=" + kind, std::to_string(objects),
       "--dict=" + p.dict, "--words=" + p.words},
      "");
  return run.ok && run.status == 0 ? run.peakKib : -1;
}

int RunMemoryProbe(const std::string& kind, int objects) {
  const std::vector<std::string>& words = WordList("batch.txt");
  if (words.empty()) return 2;
  BstrList bstrs(words);
  BSTR path = MakeBstr(lexora::platform::Utf8ToWide(SuitePaths().dict));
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
    for (int i = 0; i < objects && map; ++i)
      all.push_back(std::make_unique<MapDictionary>(map));
    for (auto& d : all) lookAll(*d);
  } else {
    status = 2;
  }
  SysFreeString(path);
  return status;
}

}  // namespace lexora::bench

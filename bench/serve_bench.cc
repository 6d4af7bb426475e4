// DICT servers under a bounded load on the loopback address: lexora serve
// on the default dictionary against Debian's dictd serving WordNet
// (dict-wn, the source of the default dictionary), both started by the
// suite on free ports and stopped at its end.
//
// BM_Serve: a fixed number of DEFINE requests (words of batch.txt, which
// both hold) shared among 1, 8 or 64 clients, each on one connection of
// its own sending a request once the answer to the last one is read; wall
// time from the first request to the last answer.
//
// BM_ServeStart: a fresh lexora serve on the default dictionary, from its
// start until it writes "listening", and the memory it holds (RSS) once it
// listens and serves nobody, beside the memory of a fresh dictd serving
// WordNet once it answers.
//
// BM_Lev: the lev strategy on the 1,000 one-edit misspellings of
// misspellings-1000.txt, one connection, one MATCH at a time: how often
// the intended word is the first match and among the first five, and the
// wall time per misspelling.
//
// BM_ServeBursts: lexora serve's resident memory when idle, at the peak
// of each of 30 bursts of 1,000 connections opened at once (each sends a
// DEFINE and reads its answer; every fourth also asks for a large MATCH
// answer it never reads) and after the last burst has ended.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_files.h"
#include "bench/suite.h"
#include "tests/util/posix/loopback.h"

namespace lexora::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRequests = 6400;

// A connection that speaks the protocol line by line.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = lexora::test::ConnectLoopback(port);
    if (fd_ < 0) return;
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string banner;
    if (!ReadLine(&banner) || banner.rfind("220", 0) != 0) Close();
  }
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return fd_ >= 0; }

  bool Send(const std::string& s) {
    size_t sent = 0;
    while (sent < s.size()) {
      const ssize_t n = send(fd_, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // One line without its CR LF; false when the connection ends.
  bool ReadLine(std::string* line) {
    while (true) {
      const size_t end = buffer_.find("\r\n", start_);
      if (end != std::string::npos) {
        line->assign(buffer_, start_, end - start_);
        start_ = end + 2;
        if (start_ > 65536) {
          buffer_.erase(0, start_);
          start_ = 0;
        }
        return true;
      }
      // Every segment is acknowledged at once: a server that writes an
      // answer in several small pieces would otherwise wait for a delayed
      // acknowledgement (40 ms) before each later piece.
      int one = 1;
      setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
      char chunk[65536];
      const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // The text lines of a text response, up to its "." line, undotted.
  bool ReadText(std::vector<std::string>* lines) {
    std::string line;
    while (ReadLine(&line)) {
      if (line == ".") return true;
      if (lines != nullptr)
        lines->push_back(line.rfind("..", 0) == 0 ? line.substr(1) : line);
    }
    return false;
  }

  // Sends a DEFINE and reads the whole answer; its number of
  // definitions, or -1 when the connection failed.
  int Define(const std::string& db, const std::string& word) {
    if (!Send("DEFINE " + db + " " + Quote(word) + "\r\n")) return -1;
    std::string line;
    if (!ReadLine(&line)) return -1;
    if (line.rfind("150", 0) != 0) return 0;
    int count = 0;
    while (ReadLine(&line)) {
      if (line.rfind("151", 0) != 0) return count;  // the closing status
      if (!ReadText(nullptr)) return -1;
      ++count;
    }
    return -1;
  }

  // Sends a MATCH and reads the words matched, in their order.
  bool Match(const std::string& db, const std::string& strategy,
             const std::string& word, std::vector<std::string>* words) {
    words->clear();
    if (!Send("MATCH " + db + " " + strategy + " " + Quote(word) + "\r\n"))
      return false;
    std::string line;
    if (!ReadLine(&line)) return false;
    if (line.rfind("152", 0) != 0) return true;
    std::vector<std::string> lines;
    if (!ReadText(&lines) || !ReadLine(&line)) return false;
    for (const std::string& l : lines) {
      // database "word"
      const size_t open = l.find('"');
      const size_t close = l.rfind('"');
      if (open == std::string::npos || close <= open) continue;
      std::string w;
      for (size_t i = open + 1; i < close; ++i) {
        if (l[i] == '\\' && i + 1 < close) ++i;
        w.push_back(l[i]);
      }
      words->push_back(w);
    }
    return true;
  }

 private:
  static std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (const char c : s) {
      if (c == '"' || c == '\\') q.push_back('\\');
      q.push_back(c);
    }
    return q + "\"";
  }

  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  std::string buffer_;
  size_t start_ = 0;
};

// A port no socket holds now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// lexora serve on the default dictionary, a child of this program, with
// the options given.
class LexoraServer {
 public:
  explicit LexoraServer(std::vector<std::string> options) {
    const Paths& p = SuitePaths();
    int out[2];
    if (pipe(out) != 0) return;
    const auto start = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<std::string> all = {p.lexora, "serve", "--dict", p.dict,
                                      "--listen", "127.0.0.1:0"};
      all.insert(all.end(), options.begin(), options.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (line.find('\n') == std::string::npos && read(out[0], &c, 1) == 1)
      line.push_back(c);
    startSeconds_ = std::chrono::duration<double>(Clock::now() - start).count();
    close(out[0]);
    const size_t colon = line.rfind(':');
    if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos)
      port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~LexoraServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // From the fork to the line "listening", in seconds.
  double startSeconds() const { return startSeconds_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  double startSeconds_ = 0;
};

// The resident memory of process pid, in KiB; 0 when it cannot be read.
long ResidentKib(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (f == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

// Debian's dictd serving WordNet, started and stopped by
// scripts/dictd-wordnet.sh in a folder of its own.
class Dictd {
 public:
  Dictd() {
    char dir[] = "/tmp/lexora-bench-dictd-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    const int port = FreePort();
    const std::string command = std::string("'") + LEXORA_BENCH_SCRIPTS_DIR +
                                "/dictd-wordnet.sh' start '" + dir_ + "' " +
                                std::to_string(port) + " >&2";
    if (port != 0 && std::system(command.c_str()) == 0) port_ = port;
  }
  ~Dictd() {
    if (dir_.empty()) return;
    const std::string command = std::string("'") + LEXORA_BENCH_SCRIPTS_DIR +
                                "/dictd-wordnet.sh' stop '" + dir_ + "'";
    if (std::system(command.c_str()) != 0)
      std::fprintf(stderr, "could not stop the dictd in %s\n", dir_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  int port() const { return port_; }
  // Its process, from the id file its script keeps; 0 when unknown.
  pid_t pid() const {
    FILE* f = std::fopen((dir_ + "/dictd.pid").c_str(), "r");
    if (f == nullptr) return 0;
    int pid = 0;
    if (std::fscanf(f, "%d", &pid) != 1) pid = 0;
    std::fclose(f);
    return pid;
  }

 private:
  std::string dir_;
  int port_ = 0;
};

// How long the idle server is left before its memory is read: what it
// does once it listens is done by then.
constexpr auto kSettle = std::chrono::milliseconds(300);

void BM_ServeStart(benchmark::State& state) {
  long lexoraKib = 0;
  for (auto _ : state) {
    LexoraServer server({});
    if (server.port() == 0) {
      state.SkipWithError("lexora serve could not be started");
      return;
    }
    state.SetIterationTime(server.startSeconds());
    std::this_thread::sleep_for(kSettle);
    lexoraKib = std::max(lexoraKib, ResidentKib(server.pid()));
  }
  state.counters["idle_kib"] = static_cast<double>(lexoraKib);
  Dictd dictd;
  std::this_thread::sleep_for(kSettle);
  if (dictd.port() != 0 && dictd.pid() > 0)
    state.counters["dictd_idle_kib"] = static_cast<double>(ResidentKib(dictd.pid()));
}
BENCHMARK(BM_ServeStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

enum class Server { kLexora, kDictd };

// The servers, started on first use and stopped when the program ends.
int PortOf(Server s) {
  if (s == Server::kLexora) {
    // Every client of the suite comes from the one loopback address.
    static LexoraServer lexora(
        {"--max-clients", "200", "--max-per-address", "200"});
    return lexora.port();
  }
  static Dictd dictd;
  return dictd.port();
}

const char* DatabaseOf(Server s) { return s == Server::kLexora ? "dmlex" : "wn"; }

void BM_Serve(benchmark::State& state, Server server) {
  const int clients = static_cast<int>(state.range(0));
  const int port = PortOf(server);
  const std::vector<std::string>& words = WordList("batch.txt");
  if (port == 0 || words.empty()) {
    state.SkipWithError("the server could not be started, or no batch.txt");
    return;
  }
  const std::string db = DatabaseOf(server);
  std::atomic<int> failed{0}, found{0};
  for (auto _ : state) {
    std::vector<std::unique_ptr<Connection>> connections;
    for (int c = 0; c < clients; ++c) {
      connections.push_back(std::make_unique<Connection>(port));
      if (!connections.back()->ok()) failed.fetch_add(1);
    }
    if (failed.load() != 0) break;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    const int share = kRequests / clients;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        Connection& conn = *connections[static_cast<size_t>(c)];
        ready.fetch_add(1);
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < share; ++i) {
          const std::string& w =
              words[static_cast<size_t>(c * share + i) % words.size()];
          const int n = conn.Define(db, w);
          if (n < 0) {
            failed.fetch_add(1);
            return;
          }
          if (n > 0) found.fetch_add(1);
        }
      });
    }
    while (ready.load() != clients) std::this_thread::yield();
    const auto start = Clock::now();
    go.store(true);
    for (std::thread& t : threads) t.join();
    state.SetIterationTime(
        std::chrono::duration<double>(Clock::now() - start).count());
  }
  if (failed.load() != 0) {
    state.SkipWithError("a connection failed");
    return;
  }
  state.counters["requests"] = kRequests;
  state.counters["found_share"] =
      static_cast<double>(found.load()) /
      (static_cast<double>(kRequests) * static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(BM_Serve, lexora, Server::kLexora)
    ->ArgName("clients")->Arg(1)->Arg(8)->Arg(64)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Serve, dictd, Server::kDictd)
    ->ArgName("clients")->Arg(1)->Arg(8)->Arg(64)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ServeBursts(benchmark::State& state) {
  constexpr int kBursts = 30;
  constexpr int kConnections = 1000;
  static LexoraServer server({"--max-clients", "2000", "--max-per-address",
                              "2000"});
  const std::vector<std::string>& words = WordList("batch.txt");
  if (server.port() == 0 || words.empty()) {
    state.SkipWithError("the server could not be started, or no batch.txt");
    return;
  }
  double idle = 0, peak = 0, after = 0;
  for (auto _ : state) {
    {
      // Idle: started, with one client served and gone, which defined
      // every word of the bursts (so that the pages of the dictionary
      // they read, which the server keeps up to a bound, are counted in
      // the idle figure) and asked for the MATCH answer.
      Connection first(server.port());
      std::vector<std::string> matched;
      for (const std::string& w : words) {
        if (!first.ok() || first.Define("dmlex", w) < 0) {
          state.SkipWithError("cannot connect");
          return;
        }
      }
      if (!first.Match("dmlex", "prefix", "s", &matched)) {
        state.SkipWithError("cannot connect");
        return;
      }
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    idle = static_cast<double>(ResidentKib(server.pid()));
    peak = idle;
    const auto start = Clock::now();
    for (int b = 0; b < kBursts; ++b) {
      std::vector<std::unique_ptr<Connection>> burst;
      for (int c = 0; c < kConnections; ++c) {
        auto conn = std::make_unique<Connection>(server.port());
        const std::string& w = words[static_cast<size_t>(b * kConnections + c) %
                                     words.size()];
        if (!conn->ok() || conn->Define("dmlex", w) < 0) {
          state.SkipWithError("a connection failed");
          return;
        }
        // Every fourth client asks for every head word beginning with "s"
        // and never reads the answer.
        if (c % 4 == 0 && !conn->Send("MATCH * prefix s\r\n")) {
          state.SkipWithError("a connection failed");
          return;
        }
        burst.push_back(std::move(conn));
      }
      peak = std::max(peak, static_cast<double>(ResidentKib(server.pid())));
    }
    state.SetIterationTime(
        std::chrono::duration<double>(Clock::now() - start).count());
    // The server looks for the end of a burst once a second.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    after = static_cast<double>(ResidentKib(server.pid()));
  }
  state.counters["bursts"] = kBursts;
  state.counters["connections"] = kConnections;
  state.counters["idle_kib"] = idle;
  state.counters["peak_kib"] = peak;
  state.counters["after_kib"] = after;
}

BENCHMARK(BM_ServeBursts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Lev(benchmark::State& state, Server server) {
  const int port = PortOf(server);
  const std::vector<std::string>& lines = WordList("misspellings-1000.txt");
  if (port == 0 || lines.empty()) {
    state.SkipWithError("the server could not be started, or no misspellings");
    return;
  }
  Connection conn(port);
  if (!conn.ok()) {
    state.SkipWithError("cannot connect");
    return;
  }
  size_t first = 0, five = 0, misses = 0;
  std::vector<std::string> matches;
  for (auto _ : state) {
    first = five = misses = 0;
    const auto start = Clock::now();
    for (const std::string& line : lines) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string miss = line.substr(0, tab);
      const std::string intended = line.substr(tab + 1);
      if (!conn.Match(DatabaseOf(server), "lev", miss, &matches)) {
        state.SkipWithError("the connection failed");
        return;
      }
      ++misses;
      for (size_t i = 0; i < matches.size() && i < 5; ++i) {
        if (matches[i] != intended) continue;
        first += i == 0;
        ++five;
        break;
      }
    }
    state.SetIterationTime(
        std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["misses"] = static_cast<double>(misses);
  state.counters["first"] = static_cast<double>(first) / static_cast<double>(misses);
  state.counters["five"] = static_cast<double>(five) / static_cast<double>(misses);
}

BENCHMARK_CAPTURE(BM_Lev, lexora, Server::kLexora)
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lev, dictd, Server::kDictd)
    ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lexora::bench

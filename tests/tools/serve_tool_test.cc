// lexora serve, run as a user runs it on a free loopback port: driven by
// Debian's dict client, whose answers must be those of lexora lookup, and
// by a raw socket client for what a hostile client does (lines too long,
// binary bytes, idling, too many clients, never reading) and for the stop
// on a signal. Waits are generous and nothing is timed: a loaded machine
// only makes the tests slower.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/util/posix/loopback.h"
#include "tests/util/run_tool.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// How long anything may take before a test gives up on it.
constexpr auto kPatience = std::chrono::seconds(60);

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    lines.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// lexora serve in a process of its own, on a port the system picks.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<std::string> all = {LEXORA_TOOL_PATH, "serve", "--listen",
                                      "127.0.0.1:0"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    // The first line it writes names the port it listens on.
    std::string line;
    const auto end = Clock::now() + kPatience;
    while (line.find('\n') == std::string::npos && Clock::now() < end) {
      pollfd p = {out[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char c;
      if (read(out[0], &c, 1) != 1) break;
      line.push_back(c);
    }
    close(out[0]);
    const size_t colon = line.rfind(':');
    if (line.rfind("listening on 127.0.0.1:", 0) == 0 &&
        colon != std::string::npos)
      port_ = std::stoi(line.substr(colon + 1));
  }

  ~ServerProcess() {
    if (pid_ > 0 && status_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  int port() const { return port_; }
  std::string portText() const { return std::to_string(port_); }
  pid_t pid() const { return pid_; }

  // Sends the signal and waits for the process to end; its exit status,
  // or -1 when a signal ended it or it did not end in time (it is killed).
  int Stop(int signal) {
    kill(pid_, signal);
    const auto end = Clock::now() + kPatience;
    while (Clock::now() < end) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    status_ = -1;
    return -1;
  }

 private:
  static constexpr int kRunning = -2;
  pid_t pid_ = -1;
  int port_ = 0;
  int status_ = kRunning;
};

// A client that speaks the protocol by hand.
class RawClient {
 public:
  explicit RawClient(int port, const char* from = nullptr)
      : fd_(ConnectLoopback(port, from)) {}
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }

  bool connected() const { return fd_ >= 0; }

  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n =
          send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // Sends without waiting: as much of bytes as the connection takes now.
  size_t SendWhatFits(const std::string& bytes) {
    const ssize_t n =
        send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

  // Reads up to the first end, or until the server closes the connection
  // or patience runs out; returns what was read up to and with end (all
  // that was read when end never came), keeping the rest for later.
  std::string ReadUntil(const std::string& end) {
    const auto deadline = Clock::now() + kPatience;
    size_t found = buffer_.find(end);
    while (found == std::string::npos && Clock::now() < deadline &&
           ReadSome(200))
      found = buffer_.find(end);
    const size_t n =
        found == std::string::npos ? buffer_.size() : found + end.size();
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return out;
  }

  // One line with its CR LF.
  std::string ReadLine() { return ReadUntil("\r\n"); }

  // The whole reply to one command: its lines up to the status line that
  // ends it (a code of 2, 4 or 5 outside a text), or what came before the
  // connection ended.
  std::string ReadReply() {
    std::string reply;
    bool inText = false;
    for (;;) {
      const std::string line = ReadLine();
      reply += line;
      if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0)
        return reply;
      if (inText) {
        inText = line != ".\r\n";
        continue;
      }
      if (line[0] == '1') {
        inText = line.compare(0, 4, "150 ") != 0;
        continue;
      }
      return reply;
    }
  }

  // Reads until the server closes the connection; returns whether it
  // did, and adds how many bytes came to *count.
  bool ReadToEnd(size_t* count = nullptr) {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      if (count != nullptr) *count += buffer_.size();
      buffer_.clear();
      if (!ReadSome(200)) return closed_;
    }
    return false;
  }

 private:
  // False when the connection ended; true after reading or waiting ms.
  bool ReadSome(int ms) {
    pollfd p = {fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  std::string buffer_;
  bool closed_ = false;
};

bool HaveDictClient() {
  return RunProgram("sh", {"-c", "command -v dict"}).status == 0;
}

RunResult Dict(const ServerProcess& server, std::vector<std::string> args) {
  args.insert(args.begin(), {"-h", "127.0.0.1", "-p", server.portText()});
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}};
  return RunProgram("dict", args, options);
}

RunResult Lexora(std::vector<std::string> args) {
  RunOptions options;
  options.env = {{"LEXORA_CODEPAGE", "1252"}};
  return RunProgram(LEXORA_TOOL_PATH, args, options);
}

// The definitions in dict's output, one per definition, each as its lines
// without dict's indent of two blanks.
std::vector<std::string> DictDefinitions(const std::string& out) {
  static const std::regex kCount("^[0-9]+ definitions? found$");
  std::vector<std::string> defs;
  const std::vector<std::string> lines = Lines(out);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("From ", 0) != 0) continue;
    std::string def;
    for (i += 2; i < lines.size() && !std::regex_match(lines[i], kCount) &&
                 lines[i].rfind("From ", 0) != 0;
         ++i)
      def += (lines[i].rfind("  ", 0) == 0 ? lines[i].substr(2) : lines[i]) +
             "\n";
    // A blank line that dict puts between two definitions is none of them.
    while (def.size() >= 2 && def.compare(def.size() - 2, 2, "\n\n") == 0)
      def.pop_back();
    defs.push_back(def);
    --i;
  }
  return defs;
}

// What lexora lookup shows for each of the words it answers (its entry,
// without the "WORD -> " before a head word that is not the word); words
// it does not answer are left out.
std::vector<std::string> LookupDefinitions(const std::vector<std::string>& args,
                                           const std::vector<std::string>& words) {
  std::vector<std::string> all = {"lookup"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("--");
  all.insert(all.end(), words.begin(), words.end());
  const RunResult r = Lexora(all);
  std::vector<std::string> defs;
  for (const std::string& line : Lines(r.out)) {
    if (line.rfind("  ", 0) != 0) {
      if (line.find(": not found") != std::string::npos ||
          line.find(": not in the dictionary") != std::string::npos) {
        defs.push_back("");  // a miss: dropped below
        continue;
      }
      const size_t arrow = line.find(" -> ");
      defs.push_back((arrow == std::string::npos ? line : line.substr(arrow + 4)) +
                     "\n");
    } else if (!defs.empty() && !defs.back().empty()) {
      defs.back() += line + "\n";
    }
  }
  std::vector<std::string> answered;
  for (std::string& d : defs)
    if (!d.empty()) answered.push_back(std::move(d));
  return answered;
}

// Match lines of dict -f -m: "database<TAB>word" each.
std::vector<std::string> DictMatches(const std::string& out) {
  std::vector<std::string> matches;
  for (const std::string& line : Lines(out)) {
    const size_t tab = line.find('\t', line.find('\t') + 1);
    if (tab != std::string::npos) matches.push_back(line.substr(tab + 1));
  }
  return matches;
}

// Texts in code page 1252.
std::vector<WriterEntry> FixtureEntries() {
  return {
      Entry("hello", "\x19he'lou\x19\x01greeting\x1a;\x02hail"s),
      LinkedEntry("run", "\x19r\xE6n\x19\x05move fast\x01" "a spell of running"s,
                  "ran, run; runs\n.a line with a dot first"),
      Entry("baby", "\x01" "a very young child"),
      Entry("church", "\x01" "a building for worship"),
      Entry("stop", "\x06" "cease\x01" "a halt"),
      Entry("wolf", "\x01" "a wild dog"),
      Entry("wolf spider", "\x01" "a spider that hunts"),
      Entry("about", "\x0e" "concerning"),
      Entry("abound", "\x05" "be plentiful"),
      Entry("caf\xE9", "\x01" "a small restaurant"),
      Entry(".hack", "\x01" "a word with a dot first"),
  };
}

class ServeToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriterOptions options;
    options.kind = 1;
    options.codePage = 1252;
    dict_ = WriteDictFile(dir_, "words.dic", FixtureEntries(), options);
  }

  TempDir dir_;
  std::string dict_;
};

TEST_F(ServeToolTest, DictClientDefinitionsAreThoseOfLookup) {
  if (!HaveDictClient()) GTEST_SKIP() << "Debian's dict client is not installed";
  ServerProcess server({"--dict", dict_});
  ASSERT_NE(server.port(), 0);
  // Stored, case, inflected and accented words, a word with a blank and
  // one that begins with a dot.
  const std::vector<std::string> words = {
      "hello", "Hello", "running", "churches", "wolves", "stopped",
      "caf\xC3\xA9", "wolf spider", ".hack", "run"};
  std::vector<std::string> args = {"-d", "words"};
  args.insert(args.end(), words.begin(), words.end());
  const RunResult r = Dict(server, args);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> want = LookupDefinitions({"--dict", dict_}, words);
  ASSERT_EQ(want.size(), words.size());
  EXPECT_EQ(DictDefinitions(r.out), want) << r.out;
  // The extended text's line that begins with a dot comes through as it is.
  EXPECT_NE(r.out.find("\n      .a line with a dot first\n"), std::string::npos)
      << r.out;

  // Words the dictionary only has a neighbour of, or nothing near: no
  // definition, and dict's exit status for no match.
  const RunResult miss = Dict(server, {"-C", "abouq"});
  EXPECT_EQ(miss.status, 20) << miss.out << miss.err;
  EXPECT_EQ(miss.out, "");
}

struct StrategyCase {
  const char* strategy;
  const char* word;
  std::vector<std::string> matches;
};

TEST_F(ServeToolTest, DictClientMatchesWithEachStrategy) {
  if (!HaveDictClient()) GTEST_SKIP() << "Debian's dict client is not installed";
  ServerProcess server({"--dict", dict_});
  ASSERT_NE(server.port(), 0);
  const StrategyCase cases[] = {
      {"exact", "HELLO", {"hello"}},
      {"exact", "cafe", {"caf\xC3\xA9"}},
      {"exact", "hell", {}},
      {"prefix", "ab", {"abound", "about"}},
      {"prefix", "WOLF", {"wolf", "wolf spider"}},
      {"prefix", "wolf ", {"wolf spider"}},
      {"prefix", "x", {}},
      {"lev", "helo", {"hello"}},
      {"lev", "abuot", {"about"}},
      {"lev", "qqqqqq", {}},
      {"lev", "", {}},
      {"lemma", "churches", {"church"}},
      {"lemma", "running", {"run"}},
      {"lemma", "Wolves", {"wolf"}},
      {"lemma", "hello", {"hello"}},
      {"lemma", "abouq", {}},
      {"nprefix", "ab", {"abound", "about"}},
      {"nprefix", "1#1#ab", {"about"}},
      {"nprefix", "0#1#WOLF", {"wolf"}},
      {"nprefix", "5#5#ab", {}},
      {"substring", "OU", {"abound", "about"}},
      {"substring", "afe", {"caf\xC3\xA9"}},
      {"substring", "f s", {"wolf spider"}},
      {"suffix", "spider", {"wolf spider"}},
      {"suffix", "ound", {"abound"}},
      {"suffix", "xyz", {}},
      {"re", "^ab(ou|xx)n", {"abound"}},
      {"re", "^W", {"wolf", "wolf spider"}},
      {"re", "[[:space:]]", {"wolf spider"}},
      {"re", "^caf\xC3\xA9$", {"caf\xC3\xA9"}},
      // What a backtracking engine takes exponential time over, and what
      // no engine should take: answered, with nothing.
      {"re", "^(a|aa)+$", {}},
      {"re", "(x+x+)+y", {}},
      {"re", "[", {}},
      {"re", "a{1001}", {}},
      {"re", "((((((((((a{1000}){1000}){1000}))))))))", {}},
      // A backslash reaches the server doubled, as the protocol quotes.
      {"regexp", "^ab\\\\(ou\\\\)n", {"abound"}},
      {"regexp", "o\\\\+u", {"abound", "about"}},
      {"regexp", "o+u", {}},
      {"regexp", "^\\\\(a\\\\)b\\\\1", {}},  // a back reference
      {"soundex", "helo", {"hello"}},
      {"soundex", "Wulf", {"wolf"}},
      {"soundex", "chirch", {"church"}},
      {"soundex", "123", {}},
      {"word", "spider", {"wolf spider"}},
      {"word", "Wolf", {"wolf", "wolf spider"}},
      {"first", "wolf", {"wolf", "wolf spider"}},
      {"first", "spider", {}},
      {"last", "spider", {"wolf spider"}},
      {"last", "wolf", {"wolf"}},
  };
  for (const StrategyCase& c : cases) {
    SCOPED_TRACE(std::string(c.strategy) + " " + c.word);
    const RunResult r = Dict(server, {"-f", "-m", "-s", c.strategy, c.word});
    EXPECT_EQ(r.status, c.matches.empty() ? 20 : 0) << r.err;
    std::vector<std::string> want;
    for (const std::string& m : c.matches) want.push_back("words\t" + m);
    EXPECT_EQ(DictMatches(r.out), want) << r.out;
  }
  // lev lists what lexora suggest lists, in its order.
  for (const char* miss : {"abuot", "wolfs", "chruch", "stpo"}) {
    SCOPED_TRACE(miss);
    const RunResult suggest =
        Lexora({"suggest", "--dict", dict_, "--count", "20", miss});
    const RunResult lev = Dict(server, {"-f", "-m", "-s", "lev", miss});
    std::string listed = std::string(miss) + ":";
    const std::vector<std::string> m = DictMatches(lev.out);
    for (size_t i = 0; i < m.size(); ++i)
      listed += (i == 0 ? " " : ", ") + m[i].substr(m[i].find('\t') + 1);
    EXPECT_EQ(listed + "\n", suggest.out);
  }
  // A strategy the server does not list is refused by the client.
  const RunResult bad = Dict(server, {"-m", "-s", "metaphone", "run"});
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("not a valid search strategy"), std::string::npos)
      << bad.err;
}

TEST_F(ServeToolTest, DictClientListsDatabasesStrategiesAndInfo) {
  if (!HaveDictClient()) GTEST_SKIP() << "Debian's dict client is not installed";
  // The same file twice, and a copy under another name: three databases,
  // names kept apart.
  const std::string copy = dir_.File("more words.dic");
  fs::copy_file(dict_, copy);
  ServerProcess server({"--dict", dict_, "-d", dict_, "--dict", copy});
  ASSERT_NE(server.port(), 0);

  const RunResult dbs = Dict(server, {"-f", "-D"});
  EXPECT_EQ(dbs.status, 0) << dbs.err;
  const std::string prefix = "127.0.0.1\t" + server.portText() + "\t";
  EXPECT_EQ(dbs.out, prefix + "words\tLexora dictionary words.dic\n" + prefix +
                         "words-2\tLexora dictionary words.dic\n" + prefix +
                         "more_words\tLexora dictionary more words.dic\n");

  const RunResult strats = Dict(server, {"-f", "-S"});
  EXPECT_EQ(strats.status, 0) << strats.err;
  std::vector<std::string> names;
  for (const std::string& line : Lines(strats.out)) {
    const std::string rest = line.substr(prefix.size());
    names.push_back(rest.substr(0, rest.find('\t')));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"exact", "prefix", "nprefix", "substring",
                                      "suffix", "re", "regexp", "soundex",
                                      "lev", "word", "first", "last",
                                      "lemma"}))
      << strats.out;

  const RunResult info = Dict(server, {"-i", "more_words"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("file: more words.dic"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("head words: 11"), std::string::npos) << info.out;

  // Every database answers; -d picks one.
  const RunResult all = Dict(server, {"hello"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("3 definitions found"), std::string::npos) << all.out;
  const RunResult one = Dict(server, {"-d", "words-2", "hello"});
  EXPECT_NE(one.out.find("1 definition found"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("[words-2]"), std::string::npos) << one.out;
  const RunResult first = Dict(server, {"-d", "!", "hello"});
  EXPECT_NE(first.out.find("1 definition found"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("[words]"), std::string::npos) << first.out;
  const RunResult unknown = Dict(server, {"-d", "nowhere", "hello"});
  EXPECT_NE(unknown.status, 0);
}

// The default dictionary, built by the normal build, on a few hundred
// words: stored ones from several places of the word list and inflected
// ones.
TEST_F(ServeToolTest, DefaultDictionaryAnswersAsLookupDoes) {
  if (!HaveDictClient()) GTEST_SKIP() << "Debian's dict client is not installed";
  const fs::path dmlex = fs::path(LEXORA_TOOL_PATH).parent_path() / "dmlex.dic";
  if (!fs::exists(dmlex)) GTEST_SKIP() << "this build has no default dictionary";
  ServerProcess server({});
  ASSERT_NE(server.port(), 0);

  std::vector<std::string> words;
  for (const char* start : {"a", "dog", "house", "mo", "run", "tr", "zo"}) {
    const RunResult r = Lexora({"browse", "--count", "40", start});
    for (const std::string& w : Lines(r.out)) words.push_back(w);
  }
  const std::vector<std::string> inflected = {
      "wolves", "churches", "mice", "went", "running", "stopped", "babies",
      "geese", "happier", "studies", "Dogs", "RUNNING", "walked", "children"};
  words.insert(words.end(), inflected.begin(), inflected.end());
  ASSERT_GE(words.size(), 250u);

  const std::vector<std::string> want = LookupDefinitions({}, words);
  EXPECT_EQ(want.size(), words.size());
  std::vector<std::string> args = {"-C"};
  args.insert(args.end(), words.begin(), words.end());
  const RunResult r = Dict(server, args);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> got = DictDefinitions(r.out);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;

  // lemma answers the head word lookup reduces the word to.
  for (const std::string& w : inflected) {
    SCOPED_TRACE(w);
    const RunResult lemma = Dict(server, {"-f", "-m", "-s", "lemma", w});
    const std::vector<std::string> title = LookupDefinitions({}, {w});
    ASSERT_EQ(title.size(), 1u);
    const std::string head = title[0].substr(0, title[0].find("  /"));
    EXPECT_EQ(DictMatches(lemma.out),
              std::vector<std::string>{"dmlex\t" + head.substr(0, head.find('\n'))});
  }
  // lev lists what lexora suggest lists.
  for (const char* miss : {"recieve", "teh", "wrold", "adress"}) {
    SCOPED_TRACE(miss);
    const RunResult lev = Dict(server, {"-f", "-m", "-s", "lev", miss});
    const RunResult suggest = Lexora({"suggest", "--count", "20", miss});
    std::string listed = std::string(miss) + ":";
    const std::vector<std::string> m = DictMatches(lev.out);
    for (size_t i = 0; i < m.size(); ++i)
      listed += (i == 0 ? " " : ", ") + m[i].substr(m[i].find('\t') + 1);
    EXPECT_EQ(listed + "\n", suggest.out);
  }
}

// A session by hand: the banner, pipelined commands, quoting and MIME.
TEST_F(ServeToolTest, RawSessionFollowsTheProtocol) {
  ServerProcess server({"--dict", dict_});
  ASSERT_NE(server.port(), 0);
  RawClient c(server.port());
  ASSERT_TRUE(c.connected());
  EXPECT_TRUE(std::regex_match(
      c.ReadLine(),
      std::regex("220 [^ ]+ lexora [0-9.]+ <mime> <[0-9]+\\.[0-9]+\\.[0-9]+@[^>]+>\r\n")));
  // Several commands in one write, a bare LF as a line end too.
  ASSERT_TRUE(c.Send("CLIENT raw test\r\nDEFINE words \"wolf spider\"\nSTATUS\r\n"));
  EXPECT_EQ(c.ReadLine(), "250 ok\r\n");
  EXPECT_EQ(c.ReadUntil("250 ok\r\n"),
            "150 1 definition retrieved\r\n"
            "151 \"wolf spider\" words \"Lexora dictionary words.dic\"\r\n"
            "wolf spider\r\n  n. a spider that hunts\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(c.ReadLine().substr(0, 11), "210 status ");
  // Dot-stuffing of a head word that begins with a dot, and MIME.
  ASSERT_TRUE(c.Send("OPTION MIME\r\nDEFINE * .hack\r\n"));
  EXPECT_EQ(c.ReadLine(), "250 ok\r\n");
  EXPECT_EQ(c.ReadUntil("250 ok\r\n"),
            "150 1 definition retrieved\r\n"
            "151 \".hack\" words \"Lexora dictionary words.dic\"\r\n"
            "Content-type: text/plain; charset=utf-8\r\n"
            "Content-transfer-encoding: 8bit\r\n\r\n"
            "..hack\r\n  n. a word with a dot first\r\n.\r\n250 ok\r\n");
  ASSERT_TRUE(c.Send("HELP\r\n"));
  const std::string help = c.ReadUntil("\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(help.substr(0, 23), "113 help text follows\r\n");
  ASSERT_TRUE(c.Send("QUIT\r\n"));
  EXPECT_EQ(c.ReadLine(), "221 bye\r\n");
  EXPECT_TRUE(c.ReadToEnd());
}

TEST_F(ServeToolTest, LongLinesAreRefusedWithoutBuffering) {
  ServerProcess server({"--dict", dict_});
  ASSERT_NE(server.port(), 0);
  // 1,024 bytes with the CR LF is a line; 1,025 is not.
  const std::string define = "DEFINE * ";
  {
    RawClient c(server.port());
    c.ReadLine();
    ASSERT_TRUE(c.Send(define + std::string(1024 - 2 - define.size(), 'x') + "\r\n"));
    EXPECT_EQ(c.ReadLine(), "552 no match\r\n");
    ASSERT_TRUE(c.Send(define + std::string(1025 - 2 - define.size(), 'x') + "\r\n"));
    EXPECT_EQ(c.ReadLine(),
              "500 line too long: a command line holds 1024 bytes at most\r\n");
    EXPECT_TRUE(c.ReadToEnd());
  }
  {
    // A megabyte without a line end.
    RawClient c(server.port());
    c.ReadLine();
    c.SendWhatFits(std::string(1 << 20, 'A'));
    EXPECT_EQ(c.ReadLine(),
              "500 line too long: a command line holds 1024 bytes at most\r\n");
    EXPECT_TRUE(c.ReadToEnd());
  }
  // The server goes on serving.
  RawClient after(server.port());
  after.ReadLine();
  ASSERT_TRUE(after.Send("DEFINE words baby\r\n"));
  EXPECT_EQ(after.ReadLine(), "150 1 definition retrieved\r\n");
}

TEST_F(ServeToolTest, BinaryBytesAreAnsweredNotObeyed) {
  ServerProcess server({"--dict", dict_});
  ASSERT_NE(server.port(), 0);
  RawClient c(server.port());
  c.ReadLine();
  const std::string lines[] = {
      "DEFINE * hel\0lo\r\n"s, "\x01\x02\x03\r\n", "DEFINE * \x1b[2Jbaby\r\n",
      "\xff\xfe\xfd\xfc\r\n", "\0\r\n"s};
  for (const std::string& line : lines) {
    SCOPED_TRACE(EscapeBytes(line));
    ASSERT_TRUE(c.Send(line));
    EXPECT_EQ(c.ReadLine(), "500 syntax error, command not recognized\r\n");
  }
  // Bytes that are not UTF-8 in a word: no match, no harm.
  ASSERT_TRUE(c.Send("DEFINE * \xff\xfe\r\nMATCH * lev \xc3\r\nMATCH * prefix \xe9\r\n"));
  EXPECT_EQ(c.ReadLine(), "552 no match\r\n");
  EXPECT_EQ(c.ReadLine(), "552 no match\r\n");
  EXPECT_EQ(c.ReadLine(), "552 no match\r\n");
  ASSERT_TRUE(c.Send("DEFINE * baby\r\n"));
  EXPECT_EQ(c.ReadLine(), "150 1 definition retrieved\r\n");
}

// The number of clients STATUS counts, asked on a connection of its own
// (which counts itself); -1 when the server does not answer.
int Clients(int port) {
  RawClient c(port);
  const std::string banner = c.ReadLine();
  if (banner.substr(0, 4) != "220 " || !c.Send("STATUS\r\n")) return -1;
  const std::string status = c.ReadLine();
  std::smatch m;
  if (!std::regex_search(status, m, std::regex("clients ([0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

// Waits until STATUS counts want clients; false when it never does.
bool WaitForClients(int port, int want) {
  const auto end = Clock::now() + kPatience;
  while (Clock::now() < end) {
    if (Clients(port) == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST_F(ServeToolTest, IdleAndHalfOpenClientsAreDisconnected) {
  ServerProcess server({"--dict", dict_, "--idle-timeout", "1"});
  ASSERT_NE(server.port(), 0);
  RawClient silent(server.port());
  EXPECT_EQ(silent.ReadLine().substr(0, 4), "220 ");
  // Half a command and then nothing (on a slow machine the server may
  // have dropped it before the half comes: the end is the same).
  RawClient half(server.port());
  half.ReadLine();
  half.Send("DEFINE * he");
  EXPECT_TRUE(silent.ReadToEnd());
  EXPECT_TRUE(half.ReadToEnd());
  // The server itself goes on.
  EXPECT_TRUE(WaitForClients(server.port(), 1));
}

// Past a limit on clients (of the whole server, or of one address: a few
// idle clients of one peer cannot keep everyone else out) the next client
// is told 420 and closed; those let in are still served, and once one
// leaves another comes in.
TEST_F(ServeToolTest, ClientsBeyondALimitAreRefused) {
  const struct {
    const char* option;
    const char* refusal;
  } limits[] = {
      {"--max-clients",
       "420 server temporarily unavailable: too many clients, try again "
       "later\r\n"},
      {"--max-per-address",
       "420 server temporarily unavailable: too many connections from your "
       "address, try again later\r\n"},
  };
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.option);
    ServerProcess server({"--dict", dict_, limit.option, "2"});
    ASSERT_NE(server.port(), 0);
    auto first = std::make_unique<RawClient>(server.port());
    RawClient second(server.port());
    EXPECT_EQ(first->ReadLine().substr(0, 4), "220 ");
    EXPECT_EQ(second.ReadLine().substr(0, 4), "220 ");
    for (int i = 0; i < 3; ++i) {
      RawClient third(server.port());
      EXPECT_EQ(third.ReadLine(), limit.refusal);
      EXPECT_TRUE(third.ReadToEnd());
    }
    ASSERT_TRUE(second.Send("DEFINE words baby\r\n"));
    EXPECT_EQ(second.ReadLine(), "150 1 definition retrieved\r\n");
    first.reset();
    std::string banner;
    const auto end = Clock::now() + kPatience;
    while (banner.substr(0, 4) != "220 " && Clock::now() < end) {
      RawClient again(server.port());
      banner = again.ReadLine();
    }
    EXPECT_EQ(banner.substr(0, 4), "220 ");
  }
}

// A hundred idle clients of one address (as many as the server serves by
// default) once kept everyone out for the whole idle time-out. Now the
// most from one address is 10 by default, and a client from another
// address is served.
TEST_F(ServeToolTest, AHundredIdleClientsOfOneAddressKeepNoOneElseOut) {
  ServerProcess server({"--dict", dict_});
  ASSERT_NE(server.port(), 0);
  std::vector<std::unique_ptr<RawClient>> idle;
  int served = 0;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(idle.back()->connected());
    if (idle.back()->ReadLine().substr(0, 4) == "220 ") ++served;
  }
  EXPECT_EQ(served, 10);
  RawClient other(server.port(), "127.0.0.2");
  ASSERT_TRUE(other.connected());
  EXPECT_EQ(other.ReadLine().substr(0, 4), "220 ");
  ASSERT_TRUE(other.Send("DEFINE words baby\r\n"));
  EXPECT_EQ(other.ReadLine(), "150 1 definition retrieved\r\n");
}

// A client that has sent no command is dropped after the first-command
// time-out, while one in a session keeps the longer idle time-out.
TEST_F(ServeToolTest, AClientThatSaysNothingIsDroppedSooner) {
  ServerProcess server({"--dict", dict_, "--idle-timeout", "600",
                        "--first-command-timeout", "1"});
  ASSERT_NE(server.port(), 0);
  RawClient talking(server.port());
  EXPECT_EQ(talking.ReadLine().substr(0, 4), "220 ");
  ASSERT_TRUE(talking.Send("STATUS\r\n"));
  EXPECT_EQ(talking.ReadLine().substr(0, 4), "210 ");
  RawClient silent(server.port());
  EXPECT_EQ(silent.ReadLine().substr(0, 4), "220 ");
  EXPECT_TRUE(silent.ReadToEnd());
  // Half a line is not a command either.
  RawClient half(server.port());
  half.ReadLine();
  half.Send("DEFINE * ba");
  EXPECT_TRUE(half.ReadToEnd());
  ASSERT_TRUE(talking.Send("DEFINE words baby\r\n"));
  EXPECT_EQ(talking.ReadLine(), "150 1 definition retrieved\r\n");
}

TEST_F(ServeToolTest, AClientThatNeverReadsIsDropped) {
  // Enough head words that each answer is large.
  std::vector<WriterEntry> many;
  for (int i = 0; i < 3000; ++i) {
    std::string head = "xxxxx";
    for (int k = 0, n = i; k < 4; ++k, n /= 26) head[3 - k] = 'a' + n % 26;
    many.push_back(Entry(head, "\x01" + std::string(200, 'x')));
  }
  const std::string big = WriteDictFile(dir_, "big.dic", many);
  ServerProcess server({"--dict", big, "--idle-timeout", "1"});
  ASSERT_NE(server.port(), 0);
  // Every head word: about 40 KB an answer.
  const std::string command = "MATCH * prefix \"\"\r\n";
  size_t answer = 0;
  {
    RawClient probe(server.port());
    probe.ReadLine();
    ASSERT_TRUE(probe.Send(command));
    answer = probe.ReadUntil("\r\n.\r\n250 ok\r\n").size();
  }
  std::string commands;
  for (int i = 0; i < 800; ++i) commands += command;
  RawClient stuck(server.port());
  stuck.ReadLine();
  const size_t sent = stuck.SendWhatFits(commands) / command.size();
  // The answers to what was sent are more than the sockets hold.
  ASSERT_GT(sent * answer, size_t{24} << 20);
  // The server drops it, serving others meanwhile: STATUS on a connection
  // of its own comes to count that connection alone.
  EXPECT_TRUE(WaitForClients(server.port(), 1));
  size_t received = 0;
  EXPECT_TRUE(stuck.ReadToEnd(&received));
  EXPECT_LT(received, sent * answer / 2);
}

// Clients served at once by the server's threads get each the answers a
// lone client gets. The test command also runs this against a server
// built with ThreadSanitizer, which then stops at any data race.
TEST_F(ServeToolTest, ConcurrentClientsGetTheAnswersOfALoneOne) {
  ServerProcess server({"--dict", dict_});
  ASSERT_NE(server.port(), 0);
  const std::vector<std::string> commands = {
      "DEFINE * hello",          "DEFINE words running",
      "DEFINE * churches",       "DEFINE ! wolves",
      "DEFINE * zzz",            "MATCH * prefix wo",
      "MATCH words lev helo",    "MATCH * exact caf\xC3\xA9",
      "MATCH * lemma stopped",   "MATCH words . abuond",
      "SHOW DB",                 "SHOW INFO words",
      "DEFINE words \".hack\"", "MATCH * prefix \"\"",
  };
  std::vector<std::string> expected;
  {
    RawClient lone(server.port());
    ASSERT_EQ(lone.ReadLine().substr(0, 4), "220 ");
    for (const std::string& c : commands) {
      ASSERT_TRUE(lone.Send(c + "\r\n"));
      expected.push_back(lone.ReadReply());
      ASSERT_FALSE(expected.back().empty()) << c;
    }
  }
  constexpr int kClients = 8;
  constexpr int kRounds = 20;
  std::vector<std::vector<std::string>> got(kClients);
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t) {
    clients.emplace_back([&, t] {
      RawClient c(server.port());
      if (c.ReadLine().substr(0, 4) != "220 ") return;
      // Each client starts at another command.
      for (int r = 0; r < kRounds; ++r) {
        for (size_t i = 0; i < commands.size(); ++i) {
          const size_t k = (i + static_cast<size_t>(t)) % commands.size();
          if (!c.Send(commands[k] + "\r\n")) return;
          const std::string reply = c.ReadReply();
          if (reply != expected[k]) {
            got[t].push_back(commands[k] + " -> " + reply);
            return;
          }
        }
      }
      got[t].push_back("all alike");
    });
  }
  for (std::thread& c : clients) c.join();
  for (int t = 0; t < kClients; ++t)
    EXPECT_EQ(got[t], std::vector<std::string>{"all alike"}) << "client " << t;
  EXPECT_EQ(server.Stop(SIGTERM), 0);
}

TEST_F(ServeToolTest, StopsCleanlyOnSigtermAndSigint) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ServerProcess server({"--dict", dict_});
    ASSERT_NE(server.port(), 0);
    RawClient c(server.port());
    EXPECT_EQ(c.ReadLine().substr(0, 4), "220 ");
    EXPECT_EQ(server.Stop(signal), 0);
    EXPECT_TRUE(c.ReadToEnd());
  }
}

// One line per request: the time, the client, the command as sent (what a
// hostile client sends made harmless, the secrets of AUTH left out), the
// status of the reply and how long it took to make.
TEST_F(ServeToolTest, RequestsAreLogged) {
  if (!HaveDictClient()) GTEST_SKIP() << "Debian's dict client is not installed";
  const std::string log = dir_.File("requests.log");
  WriteBytes(log, "an earlier line\n");
  ServerProcess server({"--dict", dict_, "--log", log});
  ASSERT_NE(server.port(), 0);
  EXPECT_EQ(Dict(server, {"-d", "words", "wolves"}).status, 0);
  EXPECT_NE(Dict(server, {"-d", "words", "xyzzy"}).status, 0);
  EXPECT_EQ(Dict(server, {"-d", "words", "-m", "-s", "prefix", "wol"}).status, 0);
  {
    RawClient c(server.port());
    c.ReadLine();
    ASSERT_TRUE(c.Send("AUTH alice 0123456789abcdef\r\nshow db\x01\r\n"
                       "DEFINE words \"a \\\"quoted\\\" word\"\r\n"
                       "MATCH words exact caf\xE9\r\n"
                       "MATCH words re " + std::string(300, 'a') + "\r\n"
                       "QUIT\r\n"));
    EXPECT_TRUE(c.ReadToEnd());
  }
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  const std::vector<std::string> lines = Lines(ReadBytes(log));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "an earlier line");  // appended to, never replaced
  const std::regex kLine(
      "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z "
      "127\\.0\\.0\\.1:[0-9]+ \"(.*)\" ([0-9]{3}) [0-9]+\\.[0-9]{3}ms");
  std::vector<std::string> requests;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, kLine)) << lines[i];
    const std::string command = m[1];
    // The client names itself on each connection; its version may vary.
    if (command.rfind("client ", 0) == 0) continue;
    requests.push_back(command + " " + std::string(m[2]));
  }
  EXPECT_EQ(requests,
            (std::vector<std::string>{
                "define words \\\"wolves\\\" 150", "quit 221",
                // dict asks for what the word may have meant.
                "define words \\\"xyzzy\\\" 552",
                "match words . \\\"xyzzy\\\" 552", "quit 221",
                "match words prefix \\\"wol\\\" 152", "quit 221",
                "AUTH 502", "show db? 500",
                "DEFINE words \\\"a \\\\\\\"quoted\\\\\\\" word\\\" 552",
                // A byte that is no UTF-8 shows as '?'; a long command is
                // cut after 200 bytes.
                "MATCH words exact caf? 552",
                "MATCH words re " + std::string(185, 'a') + "... 552",
                "QUIT 221"}));
  EXPECT_EQ(ReadBytes(log).find("alice"), std::string::npos);
}

TEST_F(ServeToolTest, BadStartsAreToldWithExitStatus2) {
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A port another socket holds.
  ServerProcess holder({"--dict", dict_});
  ASSERT_NE(holder.port(), 0);
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"missing_dictionary", {"--dict", dir_.File("none.dic")}, "cannot open dictionary"},
      {"not_a_dictionary", {"--dict", dir_.path()}, "cannot open dictionary"},
      {"bad_address", {"--dict", dict_, "--listen", "example.org:1"}, "numeric"},
      {"no_port", {"--dict", dict_, "--listen", "127.0.0.1"}, "ADDR:PORT"},
      {"bad_port", {"--dict", dict_, "--listen", "127.0.0.1:65536"}, "port"},
      {"port_taken",
       {"--dict", dict_, "--listen", "127.0.0.1:" + holder.portText()},
       "cannot listen on"},
      {"max_clients_zero", {"--dict", dict_, "--max-clients", "0"}, "--max-clients"},
      {"idle_timeout_bad", {"--dict", dict_, "--idle-timeout", "x"}, "--idle-timeout"},
      {"max_per_address_zero", {"--dict", dict_, "--max-per-address", "0"},
       "--max-per-address"},
      {"first_command_timeout_bad",
       {"--dict", dict_, "--first-command-timeout", "86401"},
       "--first-command-timeout"},
      {"operand", {"--dict", dict_, "word"}, "unexpected argument"},
      {"log_is_a_folder", {"--dict", dict_, "--log", dir_.path()},
       "cannot open the log"},
      // Refused at once, never waited on for a reader.
      {"log_is_a_pipe", {"--dict", dict_, "--log", fifo}, "cannot open the log"},
      {"log_empty", {"--dict", dict_, "--log="}, "--log needs a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"serve"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = Lexora(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// An imported dictionary is served beside our own: dict -D lists its
// title, SHOW INFO tells its source and licence, DEFINE answers from it.
TEST_F(ServeToolTest, ImportedDictionariesAreServedWithTheirTitles) {
  if (!HaveDictClient()) GTEST_SKIP() << "Debian's dict client is not installed";
  const std::string index = dir_.File("tiny.index");
  const std::string body = "00-database-short\n  Tiny Test Words\n"
                           "00-database-info\n  In the public domain.\n"
                           "hacker\n  n. one who enjoys clever programs\n";
  WriteBytes(dir_.File("tiny.dict"), body);
  WriteBytes(index,
             "00-database-short\tA\tk\n00-database-info\tk\tp\n"
             "hacker\tBN\tr\n");
  const std::string imported = dir_.File("tiny.dic");
  const RunResult made = Lexora({"import", index, "-o", imported});
  ASSERT_EQ(made.status, 0) << made.err;
  ServerProcess server({"--dict", dict_, "--dict", imported});
  ASSERT_NE(server.port(), 0);
  const RunResult dbs = Dict(server, {"-f", "-D"});
  const std::string prefix = "127.0.0.1\t" + server.portText() + "\t";
  EXPECT_EQ(dbs.out, prefix + "words\tLexora dictionary words.dic\n" + prefix +
                         "tiny\tTiny Test Words\n");
  const RunResult info = Dict(server, {"-i", "tiny"});
  EXPECT_NE(info.out.find("title: Tiny Test Words"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("licence: In the public domain."), std::string::npos)
      << info.out;
  const RunResult define = Dict(server, {"-d", "tiny", "hacker"});
  EXPECT_NE(define.out.find("From Tiny Test Words [tiny]"), std::string::npos)
      << define.out;
  EXPECT_NE(define.out.find("n. one who enjoys clever programs"),
            std::string::npos)
      << define.out;
}

}  // namespace
}  // namespace lexora::test

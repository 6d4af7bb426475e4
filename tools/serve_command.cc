// lexora serve: serves dictionaries to DICT protocol clients.
//
//   lexora serve [--listen ADDR:PORT] [--dict PATH]... [--max-clients N]
//                [--max-per-address N] [--idle-timeout SECONDS]
//                [--first-command-timeout SECONDS] [--log FILE]
//
// Each connection holds a dictionary object of its own for each database
// (opened when it first needs it); the objects on one file share one copy
// of its pages through the file-access library. MATCH reads each
// database's suggestion data (its companion file, or made from the
// dictionary when first needed where there is none), shared read-only by
// every connection. Connections are served by a few threads, each connection's
// steps one at a time (a strand): it reads a command line, answers it and
// reads the next only once the answer is sent, so what a client has not
// read is one answer at most.
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <asio.hpp>

#include "component/lexicon.h"
#include "component/suggest.h"
#include "import/about_file.h"
#include "platform/arguments.h"
#include "tools/commands.h"
#include "tools/dict_protocol.h"
#include "tools/lexicon_set.h"
#include "tools/lookup_answer.h"
#include "tools/match_strategies.h"
#include "tools/request_log.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

void PrintServeUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: lexora serve [--listen ADDR:PORT] [--dict PATH]...\n"
      "                    [--max-clients N] [--max-per-address N]\n"
      "                    [--idle-timeout SECONDS]\n"
      "                    [--first-command-timeout SECONDS] [--log FILE]\n"
      "\n"
      "Serves dictionaries to clients of the DICT protocol (the dict\n"
      "command, desktop dictionaries, editor plug-ins) until it is stopped\n"
      "by SIGTERM or SIGINT. A definition is what lexora lookup shows for\n"
      "the word, when it shows an answer: the word's own entry, the entry\n"
      "of the word but for case, or of the form the suffix rules reduce it\n"
      "to. MATCH takes the strategies exact, prefix, nprefix, substring,\n"
      "suffix, word, first and last (case and accents not counted), re and\n"
      "regexp (modern and basic regular expressions, case not counted, in\n"
      "linear time; no back references), soundex, lev (what lexora suggest\n"
      "lists, up to 20) and lemma (the head word the suffix rules reduce\n"
      "the word to); \".\" is lev. A strategy that walks every head word\n"
      "stops after 3 seconds with what it found.\n"
      "Once it listens it writes \"listening on ADDR:PORT\" to standard\n"
      "output.\n"
      "\n"
      "options:\n"
      "  --listen ADDR:PORT\n"
      "               the address and port to listen on (default\n"
      "               127.0.0.1:2628, the loopback address; [::1]:2628 for\n"
      "               IPv6, port 0 for any free port)\n"
      "  -d, --dict PATH\n"
      "               a dictionary to serve, one database each time it is\n"
      "               given, named after its file without .dic (other\n"
      "               bytes than letters, digits, '-', '_' and '.' become\n"
      "               '_'; a name given twice gets -2, -3, ...). Default:\n"
      "               the file LEXORA_DICT names (each file of a\n"
      "               ':'-separated list), else\n"
      "               share/lexora/dmlex.dic of the tree lexora is\n"
      "               installed in, else dmlex.dic next to lexora\n"
      "  --max-clients N\n"
      "               clients served at once, 1 to 10000 (default 100); one\n"
      "               more is told 420 and the connection is closed\n"
      "  --max-per-address N\n"
      "               clients served at once from one address, 1 to 10000\n"
      "               (default 10); one more from it is told 420\n"
      "  --idle-timeout SECONDS\n"
      "               a client that sends no command, or does not take the\n"
      "               next 64 KB of an answer, for this long is\n"
      "               disconnected, 1 to 86400 (default 300)\n"
      "  --log FILE   append the log of requests to FILE instead of standard\n"
      "               error: one line each, with the time (UTC), the\n"
      "               client, the command in quotes, the status code of the\n"
      "               reply and the time it took to make\n"
      "  --first-command-timeout SECONDS\n"
      "               the same for a client that has sent no command yet,\n"
      "               1 to 86400 (default 30; never longer than\n"
      "               --idle-timeout)\n"
      "  --help       show this text\n"
      "\n"
      "A command line of over 1024 bytes is answered 500 and the connection\n"
      "closed; a line with control characters is answered 500.\n"
      "\n"
      "exit status: 0 stopped by a signal, 2 usage error, a dictionary that\n"
      "cannot be opened or an address that cannot be listened on.\n");
}

const OptionSpec kServeOptions[] = {
    kHelpOption,       kDictOption,          kListenOption,
    kMaxClientsOption, kMaxPerAddressOption, kIdleTimeoutOption,
    kFirstCommandTimeoutOption, kLogOption};
const Command kServe = {"serve", kServeOptions, PrintServeUsage};

constexpr int32_t kDefaultMaxClients = 100;
constexpr int32_t kMostClients = 10000;
constexpr int32_t kDefaultMaxPerAddress = 10;
constexpr int32_t kDefaultIdleSeconds = 300;
constexpr int32_t kDefaultFirstCommandSeconds = 30;
constexpr int32_t kMostIdleSeconds = 86400;
// The most suggestions the lev strategy lists.
constexpr size_t kLevMatches = 20;
// After the last reply to a client (QUIT, a line too long, a refusal),
// what it still sends is read and dropped for this long at most, so that
// the reply is not lost to a reset; then the connection is closed.
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr size_t kMostDrainedBytes = 64 * 1024;
// Answers are handed to the socket in pieces of this size, each piece
// that goes out counting as the client's progress.
constexpr size_t kWritePiece = 64 * 1024;
// What the system holds of a connection's unsent answer: set rather than
// left to grow (to megabytes on a fast link), so that a client that stops
// reading holds at most its one answer and this much of the system's.
constexpr int kSendBufferBytes = 64 * 1024;
// How often the server looks whether a burst of connections has ended, to
// give the memory it took back to the system.
constexpr auto kTrimInterval = std::chrono::seconds(1);
// Memory blocks of this size or more are mapped on their own.
constexpr int kMappedBytes = 64 * 1024;

struct Options {
  std::vector<std::string> dicts;  // UTF-8
  std::string listen = "127.0.0.1:2628";
  int32_t maxClients = kDefaultMaxClients;
  int32_t maxPerAddress = kDefaultMaxPerAddress;
  int32_t idleSeconds = kDefaultIdleSeconds;
  int32_t firstCommandSeconds = kDefaultFirstCommandSeconds;
  std::string log;  // empty: standard error
};

std::string TakeServeArgument(const Argument& a, Options* o) {
  switch (a.id) {
    case kDict: {
      std::string path;
      std::string error = TakeDictOption(a, &path);
      if (error.empty()) o->dicts.push_back(path);
      return error;
    }
    case kListen:
      o->listen = platform::ArgumentToUtf8(a.value.data());
      return "";
    case kLog:
      if (a.value.empty()) return "--log needs a file name";
      o->log = std::string(a.value);
      return "";
    case kMaxClients:
      if (!ParseInt32(a.value.data(), &o->maxClients) || o->maxClients < 1 ||
          o->maxClients > kMostClients)
        return "--max-clients needs a whole number from 1 to 10000, not '" +
               std::string(a.value) + "'";
      return "";
    case kMaxPerAddress:
      if (!ParseInt32(a.value.data(), &o->maxPerAddress) ||
          o->maxPerAddress < 1 || o->maxPerAddress > kMostClients)
        return "--max-per-address needs a whole number from 1 to 10000, "
               "not '" +
               std::string(a.value) + "'";
      return "";
    case kIdleTimeout:
    case kFirstCommandTimeout: {
      int32_t* seconds = a.id == kIdleTimeout ? &o->idleSeconds
                                              : &o->firstCommandSeconds;
      if (!ParseInt32(a.value.data(), seconds) || *seconds < 1 ||
          *seconds > kMostIdleSeconds)
        return std::string(a.id == kIdleTimeout ? "--idle-timeout"
                                                : "--first-command-timeout") +
               " needs a whole number of seconds from 1 to 86400, not '" +
               std::string(a.value) + "'";
      return "";
    }
    default:  // kOperand
      return "unexpected argument '" + std::string(a.value) + "'";
  }
}

// "ADDR:PORT" or "[ADDR]:PORT" as an endpoint; false with the reason.
bool ParseListen(const std::string& text, tcp::endpoint* out,
                 std::string* error) {
  std::string host, port;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() ||
        text[close + 1] != ':') {
      *error = "--listen needs ADDR:PORT or [ADDR]:PORT, not '" + text + "'";
      return false;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
      *error = "--listen needs ADDR:PORT, not '" + text + "'";
      return false;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  int32_t number = -1;
  if (!ParseInt32(port.c_str(), &number) || number < 0 || number > 65535 ||
      port[0] == '+' || port[0] == '-') {
    *error = "--listen needs a port from 0 to 65535, not '" + port + "'";
    return false;
  }
  if (host == "localhost") host = "127.0.0.1";
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec) {
    *error = "--listen needs a numeric IPv4 or IPv6 address, not '" + host +
             "'";
    return false;
  }
  *out = tcp::endpoint(address, static_cast<unsigned short>(number));
  return true;
}

// The parts of a database every connection shares, read-only once made.
struct Database {
  std::string shownPath;   // as given, for messages
  std::string enginePath;  // as the engine and the reader open it
  std::string path;        // UTF-8, as a lexicon opens it
  std::string name, description;
  std::string fileName;
  // What an imported dictionary says about itself (import/about_file.h);
  // about.title is empty for a dictionary without it.
  import::About about;
  // The head words for MATCH, shared by every connection: the
  // dictionary's suggestion data, from its companion file at the start, or
  // where there is none made from the dictionary when a command first
  // needs it (null: none could be read); and, made from it when a
  // strategy that walks them first needs them, every head word folded as
  // the exact and prefix strategies compare them, with the head word,
  // sorted.
  struct Suggestions {
    std::once_flag made, listed;
    std::shared_ptr<const SuggestionIndex> index;
    std::vector<std::pair<std::string, std::string>> folded;
  };
  std::shared_ptr<Suggestions> suggestions = std::make_shared<Suggestions>();
  const SuggestionIndex* Index() const {
    std::call_once(suggestions->made, [this] {
      if (suggestions->index != nullptr) return;
      std::string error;
      suggestions->index = SuggestionIndex::FromDictionary(enginePath, &error);
      // A dictionary the reader cannot take whole still defines words;
      // its head words are not listed.
      if (suggestions->index == nullptr)
        std::fprintf(stderr,
                     "lexora serve: '%s': the head words cannot be read (%s): "
                     "MATCH exact, prefix and lev find nothing in it\n",
                     shownPath.c_str(), error.c_str());
    });
    return suggestions->index.get();
  }
  const std::vector<std::pair<std::string, std::string>>& Folded() const {
    const SuggestionIndex* index = Index();
    std::call_once(suggestions->listed, [this, index] {
      if (index == nullptr) return;
      // Every head word, in the order of its folded form.
      std::vector<std::string> heads =
          index->Matching("", true, index->headWords());
      auto& folded = suggestions->folded;
      folded.reserve(heads.size());
      for (std::string& h : heads)
        folded.emplace_back(FoldForSuggestion(h), std::move(h));
      std::sort(folded.begin(), folded.end());
    });
    return suggestions->folded;
  }
  size_t HeadWords() const {
    const SuggestionIndex* index = Index();
    return index == nullptr ? 0 : index->headWords();
  }
};

std::string FileName(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The figures STATUS tells.
struct Figures {
  std::atomic<int> clients{0};
  std::atomic<uint64_t> connections{0};
  std::atomic<uint64_t> refused{0};
  std::atomic<uint64_t> commands{0};
  Clock::time_point start = Clock::now();
};

// What one connection's commands are answered from.
class ConnectionBackend : public dict::Backend {
 public:
  ConnectionBackend(const std::vector<Database>* dbs, Figures* figures)
      : dbs_(dbs), figures_(figures), objects_(dbs->size()) {}

  size_t DatabaseCount() const override { return dbs_->size(); }
  std::string DatabaseName(size_t db) const override {
    return (*dbs_)[db].name;
  }
  std::string DatabaseDescription(size_t db) const override {
    return (*dbs_)[db].description;
  }
  std::string DatabaseInfo(size_t db) const override {
    const Database& d = (*dbs_)[db];
    std::string about;
    if (!d.about.title.empty()) {
      about = "title: " + d.about.title + "\n";
      if (!d.about.source.empty()) about += "source: " + d.about.source + "\n";
      if (!d.about.licence.empty())
        about += "licence: " + d.about.licence + "\n";
      if (!d.about.description.empty())
        about += "\n" + d.about.description +
                 (d.about.description.back() == '\n' ? "" : "\n");
      about += "\n";
    }
    return d.name + ": a Lexora dictionary\n\n" + about +
           "file: " + d.fileName +
           "\nhead words: " + std::to_string(d.HeadWords()) +
           "\n\nA definition is the head word, its phonetic text, its\n"
           "explanation (a line per part of speech and per numbered sense)\n"
           "and its extended text.\n"
           "A word is defined by its own entry, the entry of the word but\n"
           "for case, or that of the form the suffix rules reduce it to.\n";
  }

  bool Define(size_t db, const std::string& word,
              dict::Definition* out) override {
    Lexicon* d = Object(db);
    if (d == nullptr) return false;
    const LexiconAnswer a = d->LookUp(word, 0);
    if (!IsAnswer(a.match)) return false;
    out->word = a.title;
    out->text = AnswerText(a, 0);
    return true;
  }

  std::vector<std::string> Match(size_t db, dict::Strategy strategy,
                                 const std::string& word,
                                 size_t limit) override {
    const Database& d = (*dbs_)[db];
    std::vector<std::string> out;
    switch (strategy) {
      case dict::Strategy::kExact:
      case dict::Strategy::kPrefix:
        if (const SuggestionIndex* index = d.Index())
          out = index->Matching(FoldForSuggestion(word),
                                strategy == dict::Strategy::kPrefix, limit);
        break;
      case dict::Strategy::kLev:
        // The empty word means nothing a person may have meant.
        if (word.empty()) break;
        if (const SuggestionIndex* index = d.Index())
          out = index->Suggest(word, std::min(limit, kLevMatches));
        break;
      case dict::Strategy::kLemma: {
        Lexicon* object = Object(db);
        if (object == nullptr || limit == 0) break;
        const LexiconAnswer a = object->LookUp(word, 0);
        if (IsAnswer(a.match)) out.push_back(a.title);
        break;
      }
      default:  // the strategies that walk the head words
        out = MatchHeadWords(strategy, d.Folded(), word,
                             FoldForSuggestion(word), limit);
        break;
    }
    return out;
  }

  std::string ServerInfo() const override {
    std::string info = std::string("lexora ") + LEXORA_VERSION +
                       ", serving " + std::to_string(dbs_->size()) +
                       " Lexora dictionar" + (dbs_->size() == 1 ? "y" : "ies") +
                       "\n\n";
    for (const Database& d : *dbs_)
      info += d.name + "  " + std::to_string(d.HeadWords()) +
              " head words  " + d.fileName + "\n";
    return info;
  }

  std::string Status() const override {
    const auto up = std::chrono::duration_cast<std::chrono::seconds>(
        Clock::now() - figures_->start);
    return "status [up " + std::to_string(up.count()) + " s, clients " +
           std::to_string(figures_->clients.load()) + ", connections " +
           std::to_string(figures_->connections.load()) + ", refused " +
           std::to_string(figures_->refused.load()) + ", commands " +
           std::to_string(figures_->commands.load()) + "]";
  }

 private:
  // The connection's own lexicon on the database, opened on first use;
  // null when it cannot be opened (the file went away since the start).
  Lexicon* Object(size_t db) {
    if (objects_[db] == nullptr) {
      auto d = std::make_unique<Lexicon>();
      std::string why;
      if (d->Open((*dbs_)[db].path, &why) != Lexicon::OpenStatus::kOpened)
        return nullptr;
      objects_[db] = std::move(d);
    }
    return objects_[db].get();
  }

  const std::vector<Database>* dbs_;
  Figures* figures_;
  std::vector<std::unique_ptr<Lexicon>> objects_;
};

// The clients served at once from each address.
class AddressCounts {
 public:
  // Counts one more client from address, unless it has most already.
  bool TryAdd(const asio::ip::address& address, int32_t most) {
    std::lock_guard<std::mutex> hold(mutex_);
    int32_t& n = counts_[address];
    if (n >= most) {
      if (n == 0) counts_.erase(address);
      return false;
    }
    ++n;
    return true;
  }
  void Remove(const asio::ip::address& address) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = counts_.find(address);
    if (it != counts_.end() && --it->second <= 0) counts_.erase(it);
  }

 private:
  std::mutex mutex_;
  std::map<asio::ip::address, int32_t> counts_;
};

struct ServerState {
  std::vector<Database> dbs;
  Figures figures;
  std::string host;
  int32_t maxClients = kDefaultMaxClients;
  int32_t maxPerAddress = kDefaultMaxPerAddress;
  std::chrono::seconds idle{kDefaultIdleSeconds};
  std::chrono::seconds firstCommand{kDefaultFirstCommandSeconds};
  std::atomic<uint64_t> nextId{0};
  RequestLog log;
  AddressCounts perAddress;
  // The most clients served at once since memory was last given back, and
  // how many connections ended since then.
  std::atomic<int> peakClients{0};
  std::atomic<uint64_t> endedSinceTrim{0};
};

// "ADDR:PORT" ("[ADDR]:PORT" for IPv6) of the peer; "-" when it is gone.
std::string ClientName(const tcp::socket& socket) {
  asio::error_code ec;
  const tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) return "-";
  const std::string address = peer.address().is_v6()
                                  ? "[" + peer.address().to_string() + "]"
                                  : peer.address().to_string();
  return address + ":" + std::to_string(peer.port());
}

// Why a connection is not served.
enum class Refusal { kNone, kTooManyClients, kTooManyFromAddress };

const char kTooManyFromAddress[] =
    "420 server temporarily unavailable: too many connections from your "
    "address, try again later\r\n";

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // A counted connection is served and counts as one of address's
  // clients; any other is told why it is refused.
  Connection(tcp::socket socket, ServerState* state, Refusal refusal,
             const asio::ip::address& address)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        input_(dict::kMaxLineBytes),
        state_(state),
        counted_(refusal == Refusal::kNone),
        refusal_(refusal),
        address_(address),
        backend_(&state->dbs, &state->figures),
        session_(&backend_, state->host, std::string("lexora ") + LEXORA_VERSION),
        client_(ClientName(socket_)) {}

  ~Connection() {
    if (counted_) {
      state_->perAddress.Remove(address_);
      state_->figures.clients.fetch_sub(1);
      state_->endedSinceTrim.fetch_add(1);
    }
  }

  // Greets the client, or tells it there are too many.
  void Start() {
    asio::error_code ignored;
    socket_.set_option(asio::socket_base::send_buffer_size(kSendBufferBytes),
                       ignored);
    deadline_ = Clock::now() + Patience();
    WatchDeadline();
    if (refusal_ != Refusal::kNone) {
      // Logged with no command: the client was turned away before it
      // sent one.
      const std::string refusal = refusal_ == Refusal::kTooManyClients
                                      ? dict::Session::TooManyClients()
                                      : std::string(kTooManyFromAddress);
      state_->log.Write(client_, "", refusal, std::chrono::nanoseconds(0));
      Send(refusal, true);
      return;
    }
    const std::string msgId =
        "<" + std::to_string(getpid()) + "." +
        std::to_string(state_->nextId.fetch_add(1)) + "." +
        std::to_string(std::time(nullptr)) + "@" + state_->host + ">";
    Send(session_.Banner(msgId), false);
  }

 private:
  // Ends the connection when its deadline passes without progress.
  void WatchDeadline() {
    timer_.expires_at(deadline_);
    timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      if (ec || self->closed_) return;
      if (Clock::now() >= self->deadline_) {
        self->Close();
        return;
      }
      self->WatchDeadline();
    });
  }

  // How long the client may go without progress: a client that has sent
  // no command yet is given less time than one in a session, so that
  // connections opened and left silent are not held for long.
  std::chrono::seconds Patience() const {
    return heard_ ? state_->idle : std::min(state_->idle, state_->firstCommand);
  }

  void Progress() {
    if (!draining_) deadline_ = Clock::now() + Patience();
  }

  void ReadLine() {
    asio::async_read_until(
        socket_, input_, '\n',
        [self = shared_from_this()](const asio::error_code& ec, size_t n) {
          self->OnLine(ec, n);
        });
  }

  void OnLine(const asio::error_code& ec, size_t n) {
    if (closed_) return;
    if (ec == asio::error::not_found) {
      // The buffer is full and holds no line end: its beginning is logged.
      const std::string reply = dict::Session::LineTooLong();
      state_->log.Write(
          client_,
          std::string(asio::buffers_begin(input_.data()),
                      asio::buffers_end(input_.data())),
          reply, std::chrono::nanoseconds(0));
      Send(reply, true);
      return;
    }
    if (ec) {
      Close();
      return;
    }
    heard_ = true;
    Progress();
    std::string line(asio::buffers_begin(input_.data()),
                     asio::buffers_begin(input_.data()) +
                         static_cast<std::ptrdiff_t>(n));
    input_.consume(n);
    line.pop_back();  // '\n'
    if (!line.empty() && line.back() == '\r') line.pop_back();
    state_->figures.commands.fetch_add(1);
    bool close = false;
    std::string reply;
    const Clock::time_point started = Clock::now();
    try {
      reply = session_.Handle(line, &close);
    } catch (const std::bad_alloc&) {
      reply = "420 server temporarily unavailable: out of memory\r\n";
      close = true;
    }
    if (!line.empty())
      state_->log.Write(client_, line, reply, Clock::now() - started);
    if (reply.empty()) {
      ReadLine();
      return;
    }
    Send(std::move(reply), close);
  }

  // Sends data, then reads the next line, or with last set ends the
  // connection.
  void Send(std::string data, bool last) {
    output_ = std::move(data);
    sent_ = 0;
    last_ = last;
    WritePiece();
  }

  void WritePiece() {
    const size_t n = std::min(kWritePiece, output_.size() - sent_);
    asio::async_write(
        socket_, asio::buffer(output_.data() + sent_, n),
        [self = shared_from_this()](const asio::error_code& ec, size_t written) {
          if (self->closed_) return;
          if (ec) {
            self->Close();
            return;
          }
          self->Progress();
          self->sent_ += written;
          if (self->sent_ < self->output_.size()) {
            self->WritePiece();
            return;
          }
          self->output_.clear();
          self->output_.shrink_to_fit();
          if (self->last_)
            self->Drain();
          else
            self->ReadLine();
        });
  }

  // The last reply is sent: no more is sent, and what the client still
  // sends is dropped, until it closes its side, the drain time passes or
  // too much comes.
  void Drain() {
    draining_ = true;
    deadline_ = Clock::now() + kDrainTime;
    asio::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    input_.consume(input_.size());
    WatchDeadline();
    DrainSome();
  }

  void DrainSome() {
    socket_.async_read_some(
        asio::buffer(scratch_),
        [self = shared_from_this()](const asio::error_code& ec, size_t n) {
          if (self->closed_) return;
          self->drained_ += n;
          if (ec || self->drained_ > kMostDrainedBytes) {
            self->Close();
            return;
          }
          self->DrainSome();
        });
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    asio::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    timer_.cancel();
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  asio::streambuf input_;
  ServerState* state_;
  bool counted_;
  Refusal refusal_;
  asio::ip::address address_;
  bool heard_ = false;  // a whole command line has come
  ConnectionBackend backend_;
  dict::Session session_;
  Clock::time_point deadline_;
  std::string output_;
  size_t sent_ = 0;
  bool last_ = false;
  bool draining_ = false;
  bool closed_ = false;
  size_t drained_ = 0;
  char scratch_[4096];
  std::string client_;  // "ADDR:PORT", for the log
};

class Server {
 public:
  Server(asio::io_context* io, ServerState* state)
      : io_(io),
        state_(state),
        strand_(asio::make_strand(*io)),
        acceptor_(strand_),
        retry_(strand_),
        trim_(strand_),
        signals_(strand_, SIGINT, SIGTERM) {}

  bool Listen(const tcp::endpoint& endpoint, std::string* error) {
    asio::error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      *error = ec.message();
      return false;
    }
    return true;
  }

  tcp::endpoint LocalEndpoint() const { return acceptor_.local_endpoint(); }

  void Start() {
    signals_.async_wait([this](const asio::error_code& ec, int) {
      if (ec) return;
      stopping_ = true;
      asio::error_code ignored;
      acceptor_.close(ignored);
      retry_.cancel();
      trim_.cancel();
      io_->stop();
    });
    Accept();
    WatchMemory();
  }

 private:
  // Once a burst of connections has ended (the clients served are half
  // the burst's peak or fewer, and some connection ended), gives the
  // memory the burst took and freed back to the system: the allocator
  // would otherwise keep it for the process's life.
  void WatchMemory() {
    trim_.expires_after(kTrimInterval);
    trim_.async_wait([this](const asio::error_code& ec) {
      if (ec || stopping_) return;
      const int now = state_->figures.clients.load();
      if (state_->endedSinceTrim.load() > 0 &&
          now * 2 <= state_->peakClients.load()) {
        state_->endedSinceTrim.store(0);
        state_->peakClients.store(now);
        malloc_trim(0);
      }
      WatchMemory();
    });
  }

  void Accept() {
    acceptor_.async_accept(
        asio::make_strand(*io_),
        [this](const asio::error_code& ec, tcp::socket socket) {
          if (stopping_ || ec == asio::error::operation_aborted) return;
          if (ec) {
            // Out of descriptors or memory, or a connection reset before
            // it was taken: try again shortly rather than at once.
            retry_.expires_after(std::chrono::milliseconds(100));
            retry_.async_wait([this](const asio::error_code& e) {
              if (!e && !stopping_) Accept();
            });
            return;
          }
          Figures& f = state_->figures;
          asio::error_code peerError;
          const asio::ip::address peer =
              socket.remote_endpoint(peerError).address();
          Refusal refusal = Refusal::kNone;
          if (f.clients.load() >= state_->maxClients)
            refusal = Refusal::kTooManyClients;
          else if (!state_->perAddress.TryAdd(peer, state_->maxPerAddress))
            refusal = Refusal::kTooManyFromAddress;
          if (refusal == Refusal::kNone) {
            const int clients = f.clients.fetch_add(1) + 1;
            f.connections.fetch_add(1);
            int peak = state_->peakClients.load();
            while (clients > peak &&
                   !state_->peakClients.compare_exchange_weak(peak, clients)) {
            }
          } else {
            f.refused.fetch_add(1);
          }
          std::shared_ptr<Connection> connection;
          try {
            connection = std::make_shared<Connection>(std::move(socket),
                                                      state_, refusal, peer);
          } catch (const std::bad_alloc&) {
            // The socket is closed with what was made of the connection,
            // which never counted.
            if (refusal == Refusal::kNone) {
              state_->perAddress.Remove(peer);
              f.clients.fetch_sub(1);
            }
          }
          try {
            if (connection) connection->Start();
          } catch (const std::bad_alloc&) {
            // The connection ends with its last handle, here.
          }
          Accept();
        });
  }

  asio::io_context* io_;
  ServerState* state_;
  // The acceptor, the timers, the signals and stopping_ are used by the
  // handlers of this strand only, one at a time, whichever thread runs
  // them: a stop closes the acceptor while no accept is being handled.
  asio::strand<asio::io_context::executor_type> strand_;
  tcp::acceptor acceptor_;
  asio::steady_timer retry_;
  asio::steady_timer trim_;
  asio::signal_set signals_;
  bool stopping_ = false;
};

// Reads what every connection shares of the database at path (UTF-8;
// shownPath for messages). False with the message told.
bool LoadDatabase(const std::string& shownPath, const std::string& enginePath,
                  const std::string& path, Database* db) {
  Lexicon probe;
  std::string why;
  if (probe.Open(path, &why) != Lexicon::OpenStatus::kOpened) {
    if (!why.empty()) why = ": " + why;
    std::fprintf(stderr, "lexora serve: cannot open dictionary '%s'%s\n",
                 shownPath.c_str(), why.c_str());
    return false;
  }
  db->shownPath = shownPath;
  db->enginePath = enginePath;
  db->path = path;
  db->fileName = TerminalSafe(FileName(shownPath));
  db->description = "Lexora dictionary " + db->fileName;
  switch (import::ReadAbout(enginePath, &db->about)) {
    case import::AboutStatus::kRead:
      db->description = db->about.title;
      break;
    case import::AboutStatus::kOtherDictionary:
      std::fprintf(stderr, "lexora serve: %s\n",
                   TerminalSafe(import::StaleAboutNote(shownPath)).c_str());
      break;
    case import::AboutStatus::kNone:
      break;
  }
  // From the companion file at once; without one, made from the
  // dictionary when a command first needs it, so that the server listens
  // at once either way.
  std::string note;
  db->suggestions->index = SuggestionIndex::FromCompanion(enginePath, &note);
  if (!note.empty())
    std::fprintf(stderr, "lexora serve: %s\n", note.c_str());
  return true;
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
    return "localhost";
  std::string host(name);
  for (char& c : host)
    if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' ||
        c == '@')
      c = '_';
  return host;
}

}  // namespace

int RunServe(int argc, char** argv) {
  try {
    Options o;
    const int parsed =
        ReadCommandLine(kServe, argc, argv, [&o](const Argument& a) {
          return TakeServeArgument(a, &o);
        });
    if (parsed >= 0) return parsed;
    tcp::endpoint endpoint;
    std::string error;
    if (!ParseListen(o.listen, &endpoint, &error))
      return UsageError(kServe, error);

    ServerState state;
    if (!state.log.Open(o.log, &error)) {
      std::fprintf(stderr, "lexora serve: cannot open the log '%s': %s\n",
                   o.log.c_str(), error.c_str());
      return kExitUsage;
    }
    state.maxClients = o.maxClients;
    state.maxPerAddress = o.maxPerAddress;
    state.idle = std::chrono::seconds(o.idleSeconds);
    state.firstCommand = std::chrono::seconds(o.firstCommandSeconds);
    state.host = HostName();
    // Paths as they are shown, opened by the reader and by a lexicon.
    std::vector<std::string> shown, engine, utf8;
    // LEXORA_DICT may list several dictionaries: each is a database.
    const std::vector<std::string> listed = DefaultDictionaryPaths();
    if (o.dicts.empty() && listed.size() > 1) o.dicts = listed;
    if (o.dicts.empty()) {
      const std::string path = DefaultDictionaryPath();
      if (path.empty()) {
        std::fprintf(stderr,
                     "lexora serve: cannot open dictionary 'dmlex.dic next to "
                     "lexora': lexora's own path is unknown, or too long for "
                     "the path of the default dictionary (259 bytes at "
                     "most)\n");
        return kExitUsage;
      }
      shown.push_back(path);
      engine.push_back(path);
      utf8.push_back(platform::ArgumentToUtf8(path.c_str()));
    } else {
      for (const std::string& d : o.dicts) {
        shown.push_back(d);
        engine.push_back(EnginePath(d));
        utf8.push_back(d);
      }
    }
    const std::vector<std::string> names = dict::DatabaseNames(shown);
    state.dbs.resize(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      if (!LoadDatabase(shown[i], engine[i], utf8[i], &state.dbs[i]))
        return kExitUsage;
      state.dbs[i].name = names[i];
    }

    // Each connection's large buffers (a dictionary object's block buffer
    // of 128 KB, a large answer) are mapped on their own and unmapped when
    // the connection ends. Left to itself the allocator raises this bound
    // after the first such buffer is freed and takes the later ones from
    // its heaps, where a burst of connections leaves them scattered.
    mallopt(M_MMAP_THRESHOLD, kMappedBytes);
    // A client gone away while an answer is written is an error of the
    // write, not a signal that ends the server.
    signal(SIGPIPE, SIG_IGN);
    // As many descriptors as the system lets this process have, so that
    // --max-clients rather than the soft limit decides who is refused.
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
      files.rlim_cur = files.rlim_max;
      setrlimit(RLIMIT_NOFILE, &files);
    }
    // The io_context goes before the state its handlers use.
    asio::io_context io;
    Server server(&io, &state);
    if (!server.Listen(endpoint, &error)) {
      std::fprintf(stderr, "lexora serve: cannot listen on %s: %s\n",
                   o.listen.c_str(), error.c_str());
      return kExitUsage;
    }
    server.Start();
    const tcp::endpoint bound = server.LocalEndpoint();
    const std::string address = bound.address().is_v6()
                                    ? "[" + bound.address().to_string() + "]"
                                    : bound.address().to_string();
    std::printf("listening on %s:%u\n", address.c_str(),
                static_cast<unsigned>(bound.port()));
    std::fflush(stdout);

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = std::min(cores, 8u);
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i)
      workers.emplace_back([&io] { io.run(); });
    io.run();
    for (std::thread& t : workers) t.join();
    std::fprintf(stderr, "lexora serve: stopped\n");
    return kExitOk;
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "lexora serve: %s\n", e.what());
    return kExitUsage;
  }
}

}  // namespace lexora::tools

/*
 * Answers the command lines of a DICT protocol client. Session::Handle rejects lines with control
 * bytes, splits the rest with SplitCommand and passes them to Define, DoMatch or Show, which ask
 * the Backend for databases, definitions and matches. Each answer is one string of CRLF-ended
 * status lines. Texts pass through TextBlock and, after OPTION MIME, follow a MIME header; that
 * flag is the only state kept between lines.
 */
#include "tools/dict_protocol.h"

#include <algorithm>
#include <set>
#include <utility>

namespace lexora::tools::dict {

namespace {

constexpr char kCrLf[] = "\r\n";

// Tab counts as control here; Handle lets it through itself, since it separates parameters.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Only ASCII letters are lowered, so the bytes of UTF-8 words are left as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

bool Is(const std::string& param, const char* keyword) {
  return LowerAscii(param) == keyword;
}

std::string Status(const std::string& line) { return line + kCrLf; }

// Sent before each text once OPTION MIME is accepted; the empty line ends the header.
const char kMimeHeader[] =
    "Content-type: text/plain; charset=utf-8\r\n"
    "Content-transfer-encoding: 8bit\r\n"
    "\r\n";

const char kOk[] = "250 ok\r\n";
const char kNoMatch[] = "552 no match\r\n";
const char kInvalidDatabase[] =
    "550 invalid database, use \"SHOW DB\" for a list of databases\r\n";
const char kInvalidStrategy[] =
    "551 invalid strategy, use \"SHOW STRAT\" for a list of strategies\r\n";
const char kUnknownCommand[] = "500 syntax error, command not recognized\r\n";
const char kBadParameters[] = "501 syntax error, illegal parameters\r\n";

}  // namespace

// SHOW STRAT lists the rows in this order; in DoMatch a strategy of "." selects the lev row.
const StrategyInfo kStrategies[13] = {
    {"exact", Strategy::kExact, "head words the word is, but for case and accents"},
    {"prefix", Strategy::kPrefix, "head words that begin with the word, but for case and accents"},
    {"nprefix", Strategy::kNprefix, "as prefix, SKIP#COUNT#WORD listing COUNT after the first SKIP"},
    {"substring", Strategy::kSubstring, "head words that hold the word, but for case and accents"},
    {"suffix", Strategy::kSuffix, "head words that end with the word, but for case and accents"},
    {"re", Strategy::kRe, "head words a modern regular expression finds, case not counted"},
    {"regexp", Strategy::kRegexp, "head words a basic regular expression finds, case not counted"},
    {"soundex", Strategy::kSoundex, "head words with the Soundex code of the word"},
    {"lev", Strategy::kLev, "head words within two edits of the word, the likeliest first"},
    {"word", Strategy::kWord, "head words with the word as one of their words"},
    {"first", Strategy::kFirst, "head words whose first word is the word"},
    {"last", Strategy::kLast, "head words whose last word is the word"},
    {"lemma", Strategy::kLemma, "the head word the word is a form of, by the suffix rules"},
};

// Splits on blanks and tabs. Single or double quotes group text with blanks, and a backslash takes
// the next byte as it is. Example: MATCH * prefix "ice cr" gives four parameters, the last being
// ice cr. Returns false for an open quote or a trailing backslash; params is cleared first either
// way.
bool SplitCommand(std::string_view line, std::vector<std::string>* params) {
  params->clear();
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return true;
    std::string param;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      const char c = line[i];
      // A quote may begin mid-parameter, so a"b c"d is the one parameter ab cd.
      if (c == '"' || c == '\'') {
        ++i;
        while (true) {
          if (i == line.size()) return false;  // the quote is left open
          if (line[i] == c) break;
          // Inside quotes a backslash takes the next byte as it is, so a quote of the same kind
          // can stand inside.
          if (line[i] == '\\') {
            if (++i == line.size()) return false;
          }
          param.push_back(line[i++]);
        }
        ++i;
      } else if (c == '\\') {
        if (++i == line.size()) return false;
        param.push_back(line[i++]);
      } else {
        param.push_back(line[i++]);
      }
    }
    params->push_back(std::move(param));
  }
}

// Escapes quotes and backslashes and turns control bytes into '?', so a word cannot break the
// status or match line it stands on.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    if (ch == '"' || ch == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else {
      out.push_back(IsControl(static_cast<unsigned char>(ch)) ? '?' : ch);
    }
  }
  return out + "\"";
}

// Ends each line with CRLF and doubles a leading dot, so no line reads as the end. The block
// closes with a lone dot: "a\n.b" becomes "a\r\n..b\r\n.\r\n". A trailing newline adds no empty
// line, and empty text gives only ".\r\n".
std::string TextBlock(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 8);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // A CR of the text is no line end of the protocol.
    if (!line.empty() && line[0] == '.') out.push_back('.');
    for (const char c : line) out.push_back(c == '\r' ? '?' : c);
    out += kCrLf;
    start = end + 1;
  }
  return out + "." + kCrLf;
}

// Strips a .dic ending of any case and turns every byte but letters, digits, '-', '_' and '.' into
// '_'. A name already taken, compared without case, gets -2, -3 and so on. Example: /a/En.dic then
// /b/en.DIC give En and en-2.
std::vector<std::string> DatabaseNames(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  std::set<std::string> taken;  // lower-cased
  for (const std::string& path : paths) {
    // For a path without '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole path
    // is the base.
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (base.size() > 4 && LowerAscii(base.substr(base.size() - 4)) == ".dic")
      base.resize(base.size() - 4);
    for (char& c : base) {
      const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                        c == '.';
      if (!kept) c = '_';
    }
    // A path ending in '/' leaves nothing, which becomes dict.
    if (base.empty()) base = "dict";
    std::string name = base;
    for (int n = 2; taken.count(LowerAscii(name)) != 0; ++n)
      name = base + "-" + std::to_string(n);
    taken.insert(LowerAscii(name));
    names.push_back(name);
  }
  return names;
}

Session::Session(Backend* backend, std::string host, std::string software)
    : backend_(backend), host_(std::move(host)), software_(std::move(software)) {}

std::string Session::Banner(const std::string& msgId) const {
  return "220 " + host_ + " " + software_ + " <mime> " + msgId + kCrLf;
}

std::string Session::LineTooLong() {
  return "500 line too long: a command line holds 1024 bytes at most\r\n";
}

std::string Session::TooManyClients() {
  return "420 server temporarily unavailable: too many clients, try again "
         "later\r\n";
}

// mime_ is never reset, so once OPTION MIME is accepted the header comes before every later text.
std::string Session::Text(std::string_view text) const {
  return (mime_ ? std::string(kMimeHeader) : std::string()) + TextBlock(text);
}

// "*" and "!" both select every database in order; Define and DoMatch stop "!" at the first
// answer. Any other name must equal a database name exactly, case counted. An unknown one gives an
// empty list.
std::vector<size_t> Session::Databases(const std::string& name) const {
  std::vector<size_t> dbs;
  const size_t n = backend_->DatabaseCount();
  for (size_t db = 0; db < n; ++db) {
    if (name == "*" || name == "!" || backend_->DatabaseName(db) == name)
      dbs.push_back(db);
  }
  return dbs;
}

std::string Session::Handle(std::string_view line, bool* close) {
  *close = false;
  for (const char c : line) {
    // Bytes no command holds: binary data, or a client that is not
    // speaking this protocol.
    if (c != '\t' && IsControl(static_cast<unsigned char>(c)))
      return kUnknownCommand;
  }
  std::vector<std::string> p;
  if (!SplitCommand(line, &p)) return kBadParameters;
  // A blank line gets no answer at all.
  if (p.empty()) return std::string();
  const std::string command = LowerAscii(p[0]);
  if (command == "define") return Define(p);
  if (command == "match") return DoMatch(p);
  if (command == "show") return Show(p);
  // CLIENT is accepted whatever its parameters.
  if (command == "client") return kOk;
  if (command == "status") {
    if (p.size() != 1) return kBadParameters;
    return Status("210 " + backend_->Status());
  }
  if (command == "help") {
    if (p.size() != 1) return kBadParameters;
    return "113 help text follows\r\n" + Text(Help()) + kOk;
  }
  if (command == "option") {
    if (p.size() == 2 && Is(p[1], "mime")) {
      mime_ = true;
      return kOk;
    }
    return kBadParameters;
  }
  if (command == "quit") {
    *close = true;
    return "221 bye\r\n";
  }
  if (command == "auth" || command == "saslauth" || command == "saslresp")
    return "502 command not implemented\r\n";
  return kUnknownCommand;
}

// Each selected database that defines the word adds a 151 line naming the word found, the database
// and its description, then the definition as a text. The 150 line counts these.
std::string Session::Define(const std::vector<std::string>& p) {
  if (p.size() != 3) return kBadParameters;
  const std::vector<size_t> dbs = Databases(p[1]);
  if (dbs.empty()) return kInvalidDatabase;
  std::string body;
  size_t count = 0;
  for (const size_t db : dbs) {
    Definition d;
    if (!backend_->Define(db, p[2], &d)) continue;
    ++count;
    body += "151 " + Quote(d.word) + " " + backend_->DatabaseName(db) + " " +
            Quote(backend_->DatabaseDescription(db)) + kCrLf + Text(d.text);
    // With "!", the first database that defines the word ends the search.
    if (p[1] == "!") break;
  }
  if (count == 0) return kNoMatch;
  return "150 " + std::to_string(count) + " definition" +
         (count == 1 ? "" : "s") + " retrieved\r\n" + body + kOk;
}

// Lists at most kMaxMatches head words across all databases. Each backend call is given the room
// left, so later databases are asked for fewer.
std::string Session::DoMatch(const std::vector<std::string>& p) {
  if (p.size() != 4) return kBadParameters;
  const std::vector<size_t> dbs = Databases(p[1]);
  if (dbs.empty()) return kInvalidDatabase;
  const std::string name = LowerAscii(p[2]);
  const StrategyInfo* strategy = nullptr;
  for (const StrategyInfo& s : kStrategies) {
    if (name == s.name || (name == "." && s.strategy == Strategy::kLev))
      strategy = &s;
  }
  if (strategy == nullptr) return kInvalidStrategy;
  std::string lines;
  size_t count = 0;
  for (const size_t db : dbs) {
    const std::vector<std::string> words =
        backend_->Match(db, strategy->strategy, p[3], kMaxMatches - count);
    const std::string dbName = backend_->DatabaseName(db);
    for (const std::string& w : words) {
      // Guards against a backend returning more words than it was asked for.
      if (count == kMaxMatches) break;
      lines += dbName + " " + Quote(w) + "\n";
      ++count;
    }
    // With "!", only the first database with any match is listed.
    if (p[1] == "!" && !words.empty()) break;
  }
  if (count == 0) return kNoMatch;
  return "152 " + std::to_string(count) + " match" + (count == 1 ? "" : "es") +
         " found\r\n" + Text(lines) + kOk;
}

// A known keyword with the wrong number of parameters falls through to 501, as does an unknown
// keyword.
std::string Session::Show(const std::vector<std::string>& p) {
  if (p.size() < 2) return kBadParameters;
  const std::string what = LowerAscii(p[1]);
  if ((what == "db" || what == "databases") && p.size() == 2) {
    const size_t n = backend_->DatabaseCount();
    if (n == 0) return "554 no databases present\r\n";
    std::string lines;
    for (size_t db = 0; db < n; ++db)
      lines += backend_->DatabaseName(db) + " " +
               Quote(backend_->DatabaseDescription(db)) + "\n";
    return "110 " + std::to_string(n) + " database" + (n == 1 ? "" : "s") +
           " present\r\n" + Text(lines) + kOk;
  }
  if ((what == "strat" || what == "strategies") && p.size() == 2) {
    std::string lines;
    for (const StrategyInfo& s : kStrategies)
      lines += std::string(s.name) + " " + Quote(s.description) + "\n";
    return "111 " + std::to_string(std::size(kStrategies)) +
           " strategies available\r\n" + Text(lines) + kOk;
  }
  if (what == "info" && p.size() == 3) {
    const size_t n = backend_->DatabaseCount();
    for (size_t db = 0; db < n; ++db) {
      // Names are compared exactly, case counted, as in Databases.
      if (backend_->DatabaseName(db) == p[2])
        return "112 database information follows\r\n" +
               Text(backend_->DatabaseInfo(db)) + kOk;
    }
    return kInvalidDatabase;
  }
  if (what == "server" && p.size() == 2)
    return "114 server information follows\r\n" +
           Text(backend_->ServerInfo()) + kOk;
  return kBadParameters;
}

std::string Session::Help() const {
  return "DEFINE database word         the definitions of word\n"
         "MATCH database strategy word the head words word matches\n"
         "SHOW DB                      the databases\n"
         "SHOW STRAT                   the strategies of MATCH\n"
         "SHOW INFO database           what a database holds\n"
         "SHOW SERVER                  about this server\n"
         "STATUS                       the server's figures\n"
         "CLIENT text                  who the client is\n"
         "OPTION MIME                  a MIME header before every text\n"
         "HELP                         this text\n"
         "QUIT                         end the connection\n"
         "A database of \"*\" asks every database, \"!\" the first that has "
         "an answer;\n"
         "a strategy of \".\" is lev. A word with blanks goes in quotes.\n";
}

}  // namespace lexora::tools::dict

// The DICT protocol as lexora serve speaks it, without the network: a
// command line in, the bytes of the reply out. What the databases answer
// comes from a Backend, so that the protocol can be driven by a test with
// databases of its own.
//
// Every line the server sends ends in CR LF. A text response is its lines,
// each beginning with '.' given one more ('.' doubled), then a line of a
// single '.'. A command line may hold 1,024 bytes at most, its CR LF
// included; its parameters are separated by blanks or tabs and are atoms
// or strings in double or single quotes, where a backslash takes the next
// character as it is ("wolf spider", 'don\'t'); pieces written next to each
// other make one parameter.
#ifndef LEXORA_TOOLS_DICT_PROTOCOL_H_
#define LEXORA_TOOLS_DICT_PROTOCOL_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lexora::tools::dict {

// The longest command line taken, its CR LF included.
constexpr size_t kMaxLineBytes = 1024;

// The most matches one MATCH answers with, over every database it asks:
// the rest are left out, so that no answer grows without bound.
constexpr size_t kMaxMatches = 10000;

// Splits a command line (without its line end) into its parameters, the
// command word first. False for a quote left open or a backslash at the
// end of the line.
bool SplitCommand(std::string_view line, std::vector<std::string>* params);

// s in double quotes, each '"' and '\' after a backslash and each control
// character shown as '?', for the word and description fields of a status
// line or of a line of SHOW DB, SHOW STRAT and MATCH.
std::string Quote(std::string_view s);

// text (lines ending in LF; a last line without one counts as well) as a
// text response: each line ending in CR LF, dot-stuffed, then ".\r\n".
std::string TextBlock(std::string_view text);

// The database names for dictionary files, one each in their order: the
// file's name without its folder and without a last ".dic", with every
// byte other than A-Z, a-z, 0-9, '-', '_' and '.' made '_' (and "dict"
// for a name left empty); a name already taken gets "-2", "-3", ... after
// it, compared without regard to the case of A-Z.
std::vector<std::string> DatabaseNames(const std::vector<std::string>& paths);

enum class Strategy {
  kExact,
  kPrefix,
  kNprefix,
  kSubstring,
  kSuffix,
  kRe,
  kRegexp,
  kSoundex,
  kLev,
  kWord,
  kFirst,
  kLast,
  kLemma,
};

struct StrategyInfo {
  const char* name;
  Strategy strategy;
  const char* description;
};

// The strategies, in the order SHOW STRAT lists them; "." (the server's
// default) is lev.
extern const StrategyInfo kStrategies[13];

// One definition: the head word it is of, and its text (lines ending in
// LF).
struct Definition {
  std::string word;
  std::string text;
};

// What the databases hold, numbered from 0.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual size_t DatabaseCount() const = 0;
  virtual std::string DatabaseName(size_t db) const = 0;
  virtual std::string DatabaseDescription(size_t db) const = 0;
  // The text of SHOW INFO for the database.
  virtual std::string DatabaseInfo(size_t db) const = 0;
  // The definition of word in the database; false when it holds none.
  virtual bool Define(size_t db, const std::string& word, Definition* out) = 0;
  // Up to limit head words of the database that match word by the
  // strategy, in the order they are to be listed.
  virtual std::vector<std::string> Match(size_t db, Strategy strategy,
                                         const std::string& word,
                                         size_t limit) = 0;
  // The text of SHOW SERVER and the text after "210 " of STATUS.
  virtual std::string ServerInfo() const = 0;
  virtual std::string Status() const = 0;
};

// One client's conversation.
class Session {
 public:
  // host is the server's name in the banner; software its name and
  // version ("lexora 1.0").
  Session(Backend* backend, std::string host, std::string software);

  // The banner that opens a connection, with the message id msgId
  // ("<1234.5@host>").
  std::string Banner(const std::string& msgId) const;

  // The reply to one command line (without its line end). *close is set
  // when the connection is to end once the reply is sent (QUIT). An empty
  // line gets no reply.
  std::string Handle(std::string_view line, bool* close);

  // Replies sent by the server itself rather than to a command.
  static std::string LineTooLong();
  static std::string TooManyClients();

 private:
  std::string Text(std::string_view text) const;
  std::string Define(const std::vector<std::string>& p);
  std::string DoMatch(const std::vector<std::string>& p);
  std::string Show(const std::vector<std::string>& p);
  std::string Help() const;
  // The databases a name picks: every one for "*" and "!", the one of
  // that name, or none.
  std::vector<size_t> Databases(const std::string& name) const;

  Backend* backend_;
  std::string host_;
  std::string software_;
  bool mime_ = false;
};

}  // namespace lexora::tools::dict

#endif  // LEXORA_TOOLS_DICT_PROTOCOL_H_

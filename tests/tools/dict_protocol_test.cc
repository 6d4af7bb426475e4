// The DICT protocol of lexora serve without the network: command lines
// split into parameters, quoting and dot-stuffing, database names, and
// whole replies of a session over databases of the test's own.
#include "tools/dict_protocol.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lexora::tools::dict {
namespace {

// One splitting case: a name for the trace, the raw command line, whether SplitCommand should
// succeed, and the parameters it should produce on success.
struct SplitCase {
  const char* name;
  std::string line;
  bool ok;
  std::vector<std::string> params;
};

// Blanks and tabs separate parameters. Single or double quotes group blanks into one parameter, a
// backslash takes the next character literally inside or outside quotes, and pieces written next
// to each other join into one parameter. Only an unclosed quote or a trailing backslash fails.
TEST(DictProtocolTest, SplitsCommandLinesAsTheProtocolQuotes) {
  const SplitCase cases[] = {
      {"atoms", "DEFINE * run", true, {"DEFINE", "*", "run"}},
      {"blanks_and_tabs", "  MATCH\t* \t lev  word ", true,
       {"MATCH", "*", "lev", "word"}},
      {"double_quotes", "DEFINE * \"wolf spider\"", true,
       {"DEFINE", "*", "wolf spider"}},
      {"single_quotes", "DEFINE * 'wolf spider'", true,
       {"DEFINE", "*", "wolf spider"}},
      {"escaped_quote", "DEFINE * \"say \\\"hi\\\"\"", true,
       {"DEFINE", "*", "say \"hi\""}},
      {"escaped_in_single", "DEFINE * 'don\\'t'", true,
       {"DEFINE", "*", "don't"}},
      {"other_quote_inside", "DEFINE * \"don't\"", true,
       {"DEFINE", "*", "don't"}},
      {"backslash_in_atom", "DEFINE * a\\ b", true, {"DEFINE", "*", "a b"}},
      {"pieces_joined", "DEFINE * ab\"c d\"'e'", true,
       {"DEFINE", "*", "abc de"}},
      {"empty_string", "DEFINE * \"\"", true, {"DEFINE", "*", ""}},
      {"utf8", "DEFINE * caf\xC3\xA9", true, {"DEFINE", "*", "caf\xC3\xA9"}},
      {"empty_line", "", true, {}},
      {"open_quote", "DEFINE * \"wolf", false, {}},
      {"backslash_at_end", "DEFINE * wolf\\", false, {}},
      {"backslash_at_end_of_quote", "DEFINE * \"wolf\\", false, {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> params;
    // Parameters are compared only on success; what SplitCommand leaves in params after a failure
    // is not checked.
    EXPECT_EQ(SplitCommand(c.line, &params), c.ok);
    if (c.ok) {
      EXPECT_EQ(params, c.params);
    }
  }
}

TEST(DictProtocolTest, QuotesAndDotStuffs) {
  // Quote wraps a field in double quotes and escapes quotes and backslashes: for a "b" \c the
  // result is "a \"b\" \\c".
  EXPECT_EQ(Quote("wolf"), "\"wolf\"");
  EXPECT_EQ(Quote("a \"b\" \\c"), "\"a \\\"b\\\" \\\\c\"");
  // A line end in a field would end the status line.
  EXPECT_EQ(Quote("a\r\nb\x01"), "\"a??b?\"");

  // TextBlock turns each \n into \r\n, ends an unterminated last line, and closes with a line
  // holding a single dot. Empty text yields only that closing line.
  EXPECT_EQ(TextBlock(""), ".\r\n");
  EXPECT_EQ(TextBlock("one\ntwo\n"), "one\r\ntwo\r\n.\r\n");
  EXPECT_EQ(TextBlock("no line end"), "no line end\r\n.\r\n");
  // A dot that starts a line is doubled, so "." becomes ".." and "..x" becomes "...x"; " a." is
  // left alone because its dot does not come first.
  EXPECT_EQ(TextBlock(".\n..x\n a.\n"), "..\r\n...x\r\n a.\r\n.\r\n");
  EXPECT_EQ(TextBlock("a\n\nb\n"), "a\r\n\r\nb\r\n.\r\n");
  // A lone \r becomes ?, as in Quote, so text cannot hold a bare line end.
  EXPECT_EQ(TextBlock("cr\rin text\n"), "cr?in text\r\n.\r\n");
}

// A database is named after its file's base name without a .dic ending in any case. Letters,
// digits and hyphens are kept and other characters become _. A name that would be only the ending
// (".dic") is kept whole. A name already taken, ignoring case, gets the next free -N: dmlex, then
// dmlex-2, then DMLEX-3, and the last path's own name dmlex-2 is taken, so it becomes dmlex-2-2.
TEST(DictProtocolTest, NamesDatabasesAfterTheirFilesUniquely) {
  const std::vector<std::string> paths = {
      "/usr/share/lexora/dmlex.dic", "dmlex.dic", "/tmp/DMLEX.DIC",
      "/a/my words.dic",             "notes",     "/b/.dic",
      "/c/x\"y*!.dic",               "dmlex-2.dic"};
  EXPECT_EQ(DatabaseNames(paths),
            (std::vector<std::string>{"dmlex", "dmlex-2", "DMLEX-3",
                                      "my_words", "notes", ".dic", "x_y__",
                                      "dmlex-2-2"}));
}

// Two databases: "first" holds run (and running reduces to it), "second"
// holds run and walk.
class FakeBackend : public Backend {
 public:
  size_t DatabaseCount() const override { return names_.size(); }
  std::string DatabaseName(size_t db) const override { return names_[db]; }
  std::string DatabaseDescription(size_t db) const override {
    return "The " + names_[db] + " words";
  }
  std::string DatabaseInfo(size_t db) const override {
    // The info text has a line starting with a dot, so SHOW INFO shows that dot doubled.
    return "about " + names_[db] + "\n.dot first\n";
  }
  bool Define(size_t db, const std::string& word, Definition* out) override {
    // "running" is looked up as "run", and out->word gets the stored headword, so the 151 line
    // names run rather than the word asked for.
    const auto it = defs_[db].find(word == "running" ? "run" : word);
    if (it == defs_[db].end()) return false;
    out->word = it->first;
    out->text = it->second;
    return true;
  }
  std::vector<std::string> Match(size_t db, Strategy strategy,
                                 const std::string& word,
                                 size_t limit) override {
    // Records the database, strategy number, word and limit of each call, so a test can check the
    // limit each database was given.
    asked.push_back(names_[db] + ":" + std::to_string(static_cast<int>(strategy)) +
                    ":" + word + ":" + std::to_string(limit));
    std::vector<std::string> out;
    // The strategy is ignored and every headword starting with word is returned, in the map's
    // sorted order.
    for (const auto& [w, text] : defs_[db])
      if (w.compare(0, word.size(), word) == 0) out.push_back(w);
    return out;
  }
  std::string ServerInfo() const override { return "fake server\n"; }
  std::string Status() const override { return "status [fine]"; }

  std::vector<std::string> asked;

 private:
  std::vector<std::string> names_ = {"first", "second"};
  // The ".5 miles" line of first's run starts with a dot, so DEFINE replies exercise dot-stuffing.
  std::vector<std::map<std::string, std::string>> defs_ = {
      {{"run", "run\n  move fast\n.5 miles\n"}},
      {{"run", "run again\n"}, {"walk", "walk\n"}}};
};

// The reply Handle must return for one line, and whether the session must then close; only QUIT
// sets close.
struct ReplyCase {
  const char* name;
  std::string line;
  std::string reply;
  bool close = false;
};

// "*" searches every database and "!" stops at the first database that has a match. Database names
// keep their case while command words do not. "." picks the default strategy. Blank lines get no
// reply, and a NUL byte or other binary data is an unrecognized command.
TEST(DictProtocolTest, AnswersEachCommandWithItsCodes) {
  const ReplyCase cases[] = {
      {"define_one_database", "DEFINE first running",
       "150 1 definition retrieved\r\n"
       "151 \"run\" first \"The first words\"\r\n"
       "run\r\n  move fast\r\n..5 miles\r\n.\r\n250 ok\r\n"},
      {"define_every_database", "define * run",
       "150 2 definitions retrieved\r\n"
       "151 \"run\" first \"The first words\"\r\nrun\r\n  move fast\r\n"
       "..5 miles\r\n.\r\n"
       "151 \"run\" second \"The second words\"\r\nrun again\r\n.\r\n"
       "250 ok\r\n"},
      {"define_first_that_has_it", "DEFINE ! run",
       "150 1 definition retrieved\r\n"
       "151 \"run\" first \"The first words\"\r\nrun\r\n  move fast\r\n"
       "..5 miles\r\n.\r\n250 ok\r\n"},
      {"define_first_skips_a_database_without_it", "DEFINE ! walk",
       "150 1 definition retrieved\r\n"
       "151 \"walk\" second \"The second words\"\r\nwalk\r\n.\r\n250 ok\r\n"},
      {"define_no_match", "DEFINE * swim", "552 no match\r\n"},
      {"define_invalid_database", "DEFINE third run",
       "550 invalid database, use \"SHOW DB\" for a list of databases\r\n"},
      {"define_database_names_keep_case", "DEFINE FIRST run",
       "550 invalid database, use \"SHOW DB\" for a list of databases\r\n"},
      {"define_too_few", "DEFINE *", "501 syntax error, illegal parameters\r\n"},
      {"define_too_many", "DEFINE * run walk",
       "501 syntax error, illegal parameters\r\n"},
      {"match", "MATCH * prefix r",
       "152 2 matches found\r\nfirst \"run\"\r\nsecond \"run\"\r\n.\r\n"
       "250 ok\r\n"},
      {"match_first_that_has_it", "MATCH ! exact w",
       "152 1 match found\r\nsecond \"walk\"\r\n.\r\n250 ok\r\n"},
      {"match_default_strategy", "MATCH second . w",
       "152 1 match found\r\nsecond \"walk\"\r\n.\r\n250 ok\r\n"},
      {"match_no_match", "MATCH * lev x", "552 no match\r\n"},
      {"match_invalid_strategy", "MATCH * metaphone run",
       "551 invalid strategy, use \"SHOW STRAT\" for a list of strategies\r\n"},
      {"match_invalid_database", "MATCH nowhere exact run",
       "550 invalid database, use \"SHOW DB\" for a list of databases\r\n"},
      {"show_db", "SHOW DB",
       "110 2 databases present\r\nfirst \"The first words\"\r\n"
       "second \"The second words\"\r\n.\r\n250 ok\r\n"},
      {"show_databases", "show databases",
       "110 2 databases present\r\nfirst \"The first words\"\r\n"
       "second \"The second words\"\r\n.\r\n250 ok\r\n"},
      {"show_info", "SHOW INFO second",
       "112 database information follows\r\nabout second\r\n..dot first\r\n"
       ".\r\n250 ok\r\n"},
      {"show_info_of_a_virtual_database", "SHOW INFO *",
       "550 invalid database, use \"SHOW DB\" for a list of databases\r\n"},
      {"show_server", "SHOW SERVER",
       "114 server information follows\r\nfake server\r\n.\r\n250 ok\r\n"},
      {"show_nothing", "SHOW", "501 syntax error, illegal parameters\r\n"},
      {"show_unknown", "SHOW ME", "501 syntax error, illegal parameters\r\n"},
      {"status", "STATUS", "210 status [fine]\r\n"},
      {"client", "CLIENT dict 1.12.1/rf on Linux", "250 ok\r\n"},
      {"option_unknown", "OPTION COLOR",
       "501 syntax error, illegal parameters\r\n"},
      {"auth", "AUTH user secret", "502 command not implemented\r\n"},
      {"unknown", "FROBNICATE", "500 syntax error, command not recognized\r\n"},
      {"open_quote", "DEFINE * \"run",
       "501 syntax error, illegal parameters\r\n"},
      {"nul_byte", std::string("DEFINE * r\0n", 12),
       "500 syntax error, command not recognized\r\n"},
      {"binary", "\x01\x02\xFF\xFE", "500 syntax error, command not recognized\r\n"},
      {"empty_line", "", ""},
      {"blank_line", " \t ", ""},
      {"quit", "QUIT", "221 bye\r\n", true},
  };
  FakeBackend backend;
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session per case keeps state such as OPTION MIME from carrying over.
    Session session(&backend, "host", "lexora 1.0");
    // close starts as the opposite of the expected value, so the check passes only if Handle
    // itself writes the flag.
    bool close = !c.close;
    EXPECT_EQ(session.Handle(c.line, &close), c.reply);
    EXPECT_EQ(close, c.close);
  }
}

TEST(DictProtocolTest, ShowStratListsEveryStrategy) {
  FakeBackend backend;
  Session session(&backend, "host", "lexora 1.0");
  bool close = false;
  const std::string reply = session.Handle("SHOW STRAT", &close);
  // 29 is the length of "111 13 strategies available" plus \r\n, so the status line must announce
  // exactly 13 strategies.
  EXPECT_EQ(reply.substr(0, 29), "111 13 strategies available\r\n");
  // Each strategy must appear at the start of a line, followed by its quoted description.
  for (const char* s :
       {"\r\nexact \"", "\r\nprefix \"", "\r\nnprefix \"", "\r\nsubstring \"",
        "\r\nsuffix \"", "\r\nre \"", "\r\nregexp \"", "\r\nsoundex \"",
        "\r\nlev \"", "\r\nword \"", "\r\nfirst \"", "\r\nlast \"",
        "\r\nlemma \""})
    EXPECT_NE(reply.find(s), std::string::npos) << s;
  // The reply must end with the closing dot line and "250 ok"; these 13 bytes are \r\n, ".", \r\n,
  // "250 ok" and \r\n.
  EXPECT_EQ(reply.substr(reply.size() - 13), "\r\n.\r\n250 ok\r\n");
}

TEST(DictProtocolTest, MimePutsAHeaderBeforeEveryText) {
  FakeBackend backend;
  Session session(&backend, "host", "lexora 1.0");
  // The banner advertises the mime capability and ends with the message id it was given.
  EXPECT_EQ(session.Banner("<1.2@host>"),
            "220 host lexora 1.0 <mime> <1.2@host>\r\n");
  bool close = false;
  EXPECT_EQ(session.Handle("DEFINE second walk", &close),
            "150 1 definition retrieved\r\n151 \"walk\" second \"The second "
            "words\"\r\nwalk\r\n.\r\n250 ok\r\n");
  // OPTION MIME stays on for the rest of the session. From then on every text block (a definition,
  // a match list, the server information) starts with two header lines and a blank line; status
  // lines are unchanged.
  EXPECT_EQ(session.Handle("OPTION MIME", &close), "250 ok\r\n");
  const std::string mime =
      "Content-type: text/plain; charset=utf-8\r\n"
      "Content-transfer-encoding: 8bit\r\n\r\n";
  EXPECT_EQ(session.Handle("DEFINE second walk", &close),
            "150 1 definition retrieved\r\n151 \"walk\" second \"The second "
            "words\"\r\n" + mime + "walk\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(session.Handle("MATCH second exact walk", &close),
            "152 1 match found\r\n" + mime + "second \"walk\"\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(session.Handle("SHOW SERVER", &close),
            "114 server information follows\r\n" + mime +
                "fake server\r\n.\r\n250 ok\r\n");
}

// MATCH over every database shares one limit of kMaxMatches. The first database returns one match,
// run, so the second is asked for at most kMaxMatches - 1.
TEST(DictProtocolTest, MatchHandsEachDatabaseWhatIsLeftOfTheLimit) {
  FakeBackend backend;
  Session session(&backend, "host", "lexora 1.0");
  bool close = false;
  session.Handle("MATCH * lemma r", &close);
  const std::string lemma = std::to_string(static_cast<int>(Strategy::kLemma));
  EXPECT_EQ(backend.asked,
            (std::vector<std::string>{
                "first:" + lemma + ":r:" + std::to_string(kMaxMatches),
                "second:" + lemma + ":r:" + std::to_string(kMaxMatches - 1)}));
}

}  // namespace
}  // namespace lexora::tools::dict

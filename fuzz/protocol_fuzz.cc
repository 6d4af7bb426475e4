// The DICT protocol of lexora serve on hostile command lines: every reply
// is whole lines ending in CR LF, opens with a status line, and its text
// responses give back, undone, the text the databases hold. Input: the
// lines a client sends (split at LF, a CR before it dropped, as the server
// does), each at most a command line long.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "tools/dict_protocol.h"

namespace {

namespace dict = lexora::tools::dict;

// Databases whose texts are built from the word asked: a definition holds
// the word's bytes as they came (CR, LF, '.' first and all), so that what
// a client sends reaches the text responses.
class EchoBackend : public dict::Backend {
 public:
  size_t DatabaseCount() const override { return 2; }
  std::string DatabaseName(size_t db) const override {
    return db == 0 ? "one" : "two";
  }
  std::string DatabaseDescription(size_t db) const override {
    return db == 0 ? "a \"quoted\" one\r" : ".two\n";
  }
  std::string DatabaseInfo(size_t) const override { return ".info\n\n.\n..\n"; }
  bool Define(size_t db, const std::string& word, dict::Definition* out) override {
    if (word.empty() || (db == 1 && word[0] == 'x')) return false;
    out->word = word;
    out->text = word + "\n." + word + "\r\n";
    return true;
  }
  std::vector<std::string> Match(size_t db, dict::Strategy, const std::string& word,
                                 size_t limit) override {
    std::vector<std::string> found;
    if (db == 1 || word.empty()) return found;
    for (size_t i = 0; i < 3 && found.size() < limit; ++i) found.push_back(word + std::to_string(i));
    return found;
  }
  std::string ServerInfo() const override { return "server\n.\n"; }
  std::string Status() const override { return "up"; }
};

bool IsStatusLine(std::string_view line) {
  return line.size() >= 4 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' &&
         line[1] <= '9' && line[2] >= '0' && line[2] <= '9' && line[3] == ' ';
}

// The reply's lines without their CR LF; false when a CR or an LF stands
// anywhere but in a CR LF at a line's end, or the reply does not end in one.
bool Lines(const std::string& reply, std::vector<std::string_view>* lines) {
  std::string_view rest(reply);
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    if (lf == std::string_view::npos || lf == 0 || rest[lf - 1] != '\r') return false;
    const std::string_view line = rest.substr(0, lf - 1);
    if (line.find('\r') != std::string_view::npos) return false;
    lines->push_back(line);
    rest.remove_prefix(lf + 1);
  }
  return true;
}

// A reply is status lines, each 1xx one that announces text followed by
// that text up to its line of a single '.'.
void CheckReply(const std::string& reply) {
  std::vector<std::string_view> lines;
  LEXORA_FUZZ_REQUIRE(Lines(reply, &lines), "replies are lines ending in CR LF");
  bool inText = false;
  for (std::string_view line : lines) {
    if (inText) {
      if (line == ".") inText = false;
      continue;
    }
    LEXORA_FUZZ_REQUIRE(IsStatusLine(line), "a reply line outside a text is a status line");
    // 150 and 152 announce definitions or matches that follow as further
    // status or text lines; the other 1xx codes are followed by a text.
    const char c = line[0];
    const bool announces = line.compare(0, 4, "150 ") == 0;
    if (c == '1' && !announces) inText = true;
  }
  LEXORA_FUZZ_REQUIRE(!inText, "every text ends with its '.' line");
}

}  // namespace

// AddressSanitizer holds every freed block in its quarantine, 256 MB by
// default, to catch a use after free. A run of this target frees many
// small blocks (every reply, line and text it builds), and a quarantine
// that size of them took the target's resident memory past 1 GB within
// minutes (1.8 GB with one input re-run), until a long campaign stopped
// on its memory limit, though nothing leaks: with no quarantine it stays
// under 90 MB. A small one still catches a use of a block freed within
// the run.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=8";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // A text response, undone, gives back the text, a CR in it shown as '?'.
  {
    const std::string block = dict::TextBlock(input);
    std::vector<std::string_view> lines;
    LEXORA_FUZZ_REQUIRE(Lines(block, &lines), "a text block is lines ending in CR LF");
    LEXORA_FUZZ_REQUIRE(!lines.empty() && lines.back() == ".", "a text block ends with '.'");
    std::string undone;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      std::string_view line = lines[i];
      LEXORA_FUZZ_REQUIRE(line != ".", "no line of a text is a lone '.'");
      if (!line.empty() && line[0] == '.') line.remove_prefix(1);
      undone.append(line);
      undone += '\n';
    }
    std::string expected(input);
    for (char& c : expected) if (c == '\r') c = '?';
    if (!expected.empty() && expected.back() != '\n') expected += '\n';
    LEXORA_FUZZ_REQUIRE(undone == expected, "a text block undone is its text");
  }

  EchoBackend backend;
  dict::Session session(&backend, "fuzz.host", "lexora fuzz");
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() + 2 > dict::kMaxLineBytes) continue;
    // A line of blanks only holds no command and gets no reply.
    std::vector<std::string> params;
    const bool split = dict::SplitCommand(line, &params);
    bool close = false;
    const std::string reply = session.Handle(line, &close);
    if (!split || !params.empty())
      LEXORA_FUZZ_REQUIRE(!reply.empty(), "a command gets a reply");
    CheckReply(reply);
    if (close) break;
  }
  return 0;
}

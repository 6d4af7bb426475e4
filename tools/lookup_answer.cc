#include "tools/lookup_answer.h"

#include "tools/text_wrap.h"
#include "tools/tool_util.h"

namespace lexora::tools {

std::string AnswerText(const LexiconAnswer& a, int width) {
  std::string out = TerminalSafe(a.title);
  if (!a.phonetic.empty()) out += "  /" + TerminalSafe(a.phonetic) + "/";
  out += "\n";
  const std::string explain = TerminalSafe(a.explain);
  size_t start = 0;
  while (start < explain.size()) {
    size_t end = explain.find(';', start);
    end = (end == std::string::npos) ? explain.size() : end + 1;
    out += WrapLine(explain.substr(start, end - start), 2, 4, width) + "\n";
    start = end;
  }
  if (!a.extended.empty()) {
    out += "  extended:\n";
    const std::string extended = TerminalSafe(a.extended);
    size_t s = 0;
    while (s < extended.size()) {
      size_t e = extended.find('\n', s);
      if (e == std::string::npos) e = extended.size();
      out += WrapLine(extended.substr(s, e - s), 4, 6, width) + "\n";
      s = e + 1;
    }
  }
  return out;
}

}  // namespace lexora::tools

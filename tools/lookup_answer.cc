#include "tools/lookup_answer.h"

#include "component/dictionary.h"
#include "component/extended_text.h"
#include "platform/bstr.h"
#include "tools/text_wrap.h"
#include "tools/tool_util.h"

namespace lexora::tools {

namespace {

std::string GetText(CDictionary& d, HRESULT (CDictionary::*getter)(BSTR*)) {
  UniqueBstr text;
  if ((d.*getter)(text.put()) != S_OK) return std::string();
  return BstrToUtf8(text.get());
}

}  // namespace

const char* MatchName(Match m) {
  switch (m) {
    case Match::kExact:
      return "exact";
    case Match::kCase:
      return "case";
    case Match::kInflected:
      return "inflected";
    case Match::kNearest:
      return "nearest";
    case Match::kNone:
      break;
  }
  return "none";
}

Answer LookUp(CDictionary& d, const std::string& word, int32_t flag,
              bool lookUp) {
  Answer a;
  UniqueBstr bstr(lookUp ? Utf8ToBstr(word) : nullptr);
  a.found = bstr.get() != nullptr && d.Lookup(bstr.get(), flag) == S_OK;
  a.title = GetText(d, &CDictionary::GetTitle);
  a.phonetic = GetText(d, &CDictionary::GetPhonetic);
  a.explain = GetText(d, &CDictionary::GetExplain);
  a.extended = LastExtendedText(d);
  if (!a.found) {
    a.match = Match::kNone;
  } else if (!d.LastFormHeld()) {
    // Neither the word nor a form of it is stored: the title is only the
    // head word nearest to it.
    a.match = Match::kNearest;
  } else if (d.LastFormReduced()) {
    a.match = Match::kInflected;
  } else {
    a.match = a.title == word ? Match::kExact : Match::kCase;
  }
  return a;
}

std::string AnswerText(const Answer& a, int width) {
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

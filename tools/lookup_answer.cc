#include "tools/lookup_answer.h"

#include "component/dictionary.h"
#include "component/extended_text.h"
#include "platform/bstr.h"
#include "tools/entry_view.h"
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
  return EntryView(a, width, ChoosePalette(false));
}

}  // namespace lexora::tools

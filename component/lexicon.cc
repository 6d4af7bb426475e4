#include "component/lexicon.h"

#include <cstring>
#include <utility>

#include "component/extended_text.h"
#include "component/suggest.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/module_path.h"
#include "platform/text.h"

namespace lexora {

namespace {

// A text of d as its getter gives it, in UTF-8: the getter converts the
// bytes from the object's code page to a UTF-16 BSTR, which reads as the
// same UTF-8 as the bytes converted straight (CodePageToUtf8 goes through
// the same UTF-16), without a BSTR made and freed for each text.
std::string TextOf(const CDictionary& d, const char* bytes) {
  return CodePageToUtf8(d.CodePage(), bytes, std::strlen(bytes));
}

// The texts a host reads from d now, into *a.
void ReadTexts(CDictionary& d, LexiconAnswer* a) {
  a->title = TextOf(d, d.TitleBytes());
  a->phonetic = TextOf(d, d.PhoneticBytes());
  a->explain = TextOf(d, d.ExplainBytes());
  a->extended = LastExtendedText(d);
}

// UTF-8 text as it reads when its bytes in code page from are taken to be
// in code page to.
std::string Recode(unsigned int from, unsigned int to, const std::string& s) {
  if (from == to) return s;
  const std::string bytes = Utf8ToCodePage(from, s);
  return CodePageToUtf8(to, bytes.data(), bytes.size());
}

}  // namespace

const char* MatchKindName(MatchKind kind) {
  switch (kind) {
    case MatchKind::kExact:
      return "exact";
    case MatchKind::kCase:
      return "case";
    case MatchKind::kInflected:
      return "inflected";
    case MatchKind::kNearest:
      return "nearest";
    case MatchKind::kNone:
      break;
  }
  return "none";
}

Lexicon::Lexicon() = default;
Lexicon::~Lexicon() = default;

Lexicon::OpenStatus Lexicon::Open(const std::string& path, std::string* why) {
  Close();
  UniqueBstr bstr(Utf8ToBstr(path));
  const HRESULT hr =
      bstr.get() != nullptr ? dictionary_.Open(bstr.get()) : E_OUTOFMEMORY;
  if (hr == S_OK) {
    open_ = true;
    // The file as the engine opened it: the path converted as the object
    // converts it.
    enginePath_ = platform::PathFromWide(bstr.get(), SysStringLen(bstr.get()));
    return OpenStatus::kOpened;
  }
  if (hr == E_OUTOFMEMORY) {
    *why = "out of memory";
    return OpenStatus::kNoMemory;
  }
  *why = engine::DescribeOpenFailure(dictionary_.LastOpenFailure());
  return OpenStatus::kFailed;
}

void Lexicon::Close() {
  if (open_) dictionary_.Close();
  open_ = false;
  enginePath_.clear();
  list_ = nullptr;
  suggestionsTried_ = false;
  suggestionsError_.clear();
  suggestions_.reset();
}

LexiconAnswer Lexicon::LookUp(std::string_view word, int32_t flag,
                              size_t suggestionCount) {
  const std::string utf8(word);
  LexiconAnswer a;
  UniqueBstr bstr(Utf8ToBstr(utf8));
  a.found = bstr.get() != nullptr && dictionary_.Lookup(bstr.get(), flag) == S_OK;
  ReadTexts(dictionary_, &a);
  if (!a.found) {
    a.match = MatchKind::kNone;
  } else if (!dictionary_.LastFormHeld()) {
    // Neither the word nor a form of it is stored: the title is only the
    // head word nearest to it.
    a.match = MatchKind::kNearest;
  } else if (dictionary_.LastFormReduced()) {
    a.match = MatchKind::kInflected;
  } else {
    a.match = a.title == utf8 ? MatchKind::kExact : MatchKind::kCase;
  }
  if (suggestionCount > 0 && !IsAnswer(a.match)) {
    std::string error;
    Suggest(word, suggestionCount, &a.suggestions, &error);
  }
  return a;
}

LexiconAnswer Lexicon::Unasked() {
  LexiconAnswer a;
  ReadTexts(dictionary_, &a);
  return a;
}

bool Lexicon::PrepareSuggestions(std::string* error) {
  if (!suggestionsTried_) {
    suggestionsTried_ = true;
    if (!open_) {
      suggestionsError_ = "no dictionary is open";
    } else {
      // The companion file when it belongs to the file; else the same data
      // made in memory, so that the suggestions are the same either way.
      std::string note;
      suggestions_ = tools::SuggestionIndex::FromCompanion(enginePath_, &note);
      if (!note.empty() && note_) note_(note);
      if (suggestions_ == nullptr)
        suggestions_ = tools::SuggestionIndex::FromDictionary(
            enginePath_, &suggestionsError_);
    }
  }
  if (suggestions_ == nullptr) *error = suggestionsError_;
  return suggestions_ != nullptr;
}

void Lexicon::UseSuggestions(
    std::shared_ptr<const tools::SuggestionIndex> index) {
  suggestions_ = std::move(index);
  suggestionsTried_ = suggestions_ != nullptr;
  suggestionsError_.clear();
}

bool Lexicon::Suggest(std::string_view word, size_t count,
                      std::vector<std::string>* out, std::string* error) {
  out->clear();
  if (!PrepareSuggestions(error)) return false;
  // The index holds the head words as the ANSI code page reads them; a
  // lexicon that reads its texts in another code page asks and answers in
  // that one.
  const unsigned int ansi = platform::AnsiCodePage();
  const unsigned int own = CodePage();
  if (own == ansi) {
    *out = suggestions_->Suggest(word, count);
  } else {
    *out = suggestions_->Suggest(Recode(own, ansi, std::string(word)), count);
    for (std::string& s : *out) s = Recode(ansi, own, s);
  }
  return true;
}

Lexicon::Step Lexicon::Browse(std::string_view word, std::string* headWord) {
  list_ = nullptr;
  // No head word holds a NUL: a word that does answers none, rather than
  // standing for the shorter word before its NUL.
  if (word.find('\0') != std::string_view::npos) return Step::kEnd;
  // The word goes to the engine as it is, in the code page of the texts.
  const std::string bytes = Utf8ToCodePage(CodePage(), std::string(word));
  char* first = nullptr;
  WordList** list = dictionary_.GetWordList(bytes.c_str(), &first);
  if (list == nullptr || *list == nullptr || first == nullptr) {
    // No head word answers the word, or the index record that names its
    // block names none that can be read.
    return dictionary_.StepReadFailed() ? Step::kUnreadable : Step::kEnd;
  }
  list_ = list;
  *headWord = CodePageToUtf8(CodePage(), first, std::strlen(first));
  return Step::kOk;
}

Lexicon::Step Lexicon::Next(std::string* headWord) {
  return StepList(false, headWord);
}

Lexicon::Step Lexicon::Previous(std::string* headWord) {
  return StepList(true, headWord);
}

Lexicon::Step Lexicon::StepList(bool backwards, std::string* headWord) {
  if (list_ == nullptr || *list_ == nullptr) return Step::kNoList;
  char* word = nullptr;
  const int stepped = backwards ? dictionary_.PrevWord(list_, &word)
                                : dictionary_.NextWord(list_, &word);
  if (stepped && word != nullptr) {
    *headWord = CodePageToUtf8(CodePage(), word, std::strlen(word));
    return Step::kOk;
  }
  // Not the end: the file shrank or fails while open.
  if (dictionary_.StepReadFailed()) {
    list_ = nullptr;
    return Step::kUnreadable;
  }
  // The end of the dictionary leaves the list in place; a block that
  // cannot be listed leaves none.
  return *list_ == nullptr ? Step::kDamaged : Step::kEnd;
}

bool Lexicon::SetCodePage(unsigned int codePage) {
  return dictionary_.SetCodePage(codePage);
}

}  // namespace lexora

// The C interface of liblexora, over the dictionary object (look-ups and
// their texts) and its engine (the word list). No exception leaves a
// function of this file.
#include <lexora/lexora.h>

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "component/default_path.h"
#include "component/dictionary.h"
#include "component/extended_text.h"
#include "engine/dict_engine.h"
#include "platform/bstr.h"
#include "platform/codepage.h"

namespace {

// A dictionary object that keeps a pointer to the engine it made, so that
// the word list is browsed in the file the look-ups read, opened once.
class LibraryDictionary final : public CDictionary {
 public:
  // The engine, or null before the first Open. Owned by the object.
  CDictEngine* engine() const { return engine_; }

 protected:
  CDictEngineBase* CreateEngine() override {
    engine_ = new (std::nothrow) CDictEngine();
    return engine_;
  }

 private:
  CDictEngine* engine_ = nullptr;
};

// UTF-8 text as a new BSTR (invalid bytes become U+FFFD); null when memory
// runs out.
BSTR Utf8ToBstr(const char* utf8) {
  const std::u16string wide = lexora::platform::Utf8ToWide(utf8);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
}

std::string AnsiToUtf8(const char* text, size_t n) {
  return lexora::platform::WideToUtf8(lexora::platform::AnsiToWide(text, n));
}

// One of the three texts of the dictionary object, as UTF-8.
int ReadText(CDictionary& d, HRESULT (CDictionary::*getter)(BSTR*),
             std::string* out) {
  lexora::UniqueBstr text;
  if ((d.*getter)(text.put()) != S_OK) return LEXORA_ERROR_MEMORY;
  const BSTR s = text.get();
  *out = lexora::platform::WideToUtf8(std::u16string(
      reinterpret_cast<const char16_t*>(s), s == nullptr ? 0 : SysStringLen(s)));
  return LEXORA_OK;
}

#define LEXORA_STRINGIFY_(x) #x
#define LEXORA_STRINGIFY(x) LEXORA_STRINGIFY_(x)
constexpr char kVersion[] = LEXORA_STRINGIFY(LEXORA_VERSION_MAJOR) "."
    LEXORA_STRINGIFY(LEXORA_VERSION_MINOR) "."
    LEXORA_STRINGIFY(LEXORA_VERSION_PATCH);

// LEXORA_INSTALLED_DICT, set by the build, is the installed default
// dictionary relative to the library's folder.
std::string DefaultPath() {
  return lexora::FindDefaultDictionary(LEXORA_INSTALLED_DICT);
}

}  // namespace

struct lexora_dictionary {
  LibraryDictionary dictionary;
  // The texts of the last look-up, empty when it found nothing.
  std::string title, phonetic, explain, extended;
  // The head word handed out by the last word-list call.
  std::string headWord;
  // The engine's word list; *list is null when there is none.
  WordList** list = nullptr;

  void ClearTexts() {
    title.clear();
    phonetic.clear();
    explain.clear();
    extended.clear();
  }
};

extern "C" {

const char* lexora_version(void) { return kVersion; }

const char* lexora_status_text(int status) {
  switch (status) {
    case LEXORA_OK: return "success";
    case LEXORA_NOT_FOUND: return "not found";
    case LEXORA_ERROR_ARGUMENT: return "null handle or argument";
    case LEXORA_ERROR_OPEN: return "dictionary cannot be opened";
    case LEXORA_ERROR_MEMORY: return "out of memory";
    case LEXORA_ERROR_NO_LIST: return "no word list";
    case LEXORA_ERROR_DAMAGED: return "damaged block in the dictionary";
    default: return "unknown status";
  }
}

size_t lexora_default_path(char* buffer, size_t size) {
  try {
    const std::string path = DefaultPath();
    if (buffer != nullptr && size > 0) {
      const size_t n = path.size() < size ? path.size() : size - 1;
      std::memcpy(buffer, path.data(), n);
      buffer[n] = '\0';
    }
    return path.size();
  } catch (...) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
}

int lexora_open(const char* path, lexora_dictionary** dictionary) {
  if (dictionary == nullptr) return LEXORA_ERROR_ARGUMENT;
  *dictionary = nullptr;
  try {
    const std::string chosen = path != nullptr ? path : DefaultPath();
    if (chosen.empty()) return LEXORA_ERROR_OPEN;
    lexora::UniqueBstr bstr(Utf8ToBstr(chosen.c_str()));
    if (bstr.get() == nullptr) return LEXORA_ERROR_MEMORY;
    lexora_dictionary* d = new (std::nothrow) lexora_dictionary();
    if (d == nullptr) return LEXORA_ERROR_MEMORY;
    const HRESULT hr = d->dictionary.Open(bstr.get());
    if (hr != S_OK) {
      delete d;
      return hr == E_OUTOFMEMORY ? LEXORA_ERROR_MEMORY : LEXORA_ERROR_OPEN;
    }
    *dictionary = d;
    return LEXORA_OK;
  } catch (const std::bad_alloc&) {
    return LEXORA_ERROR_MEMORY;
  } catch (...) {
    return LEXORA_ERROR_OPEN;
  }
}

void lexora_close(lexora_dictionary* dictionary) {
  if (dictionary == nullptr) return;
  dictionary->dictionary.Close();
  delete dictionary;
}

int lexora_lookup(lexora_dictionary* dictionary, const char* word,
                  int32_t flag) {
  if (dictionary == nullptr || word == nullptr) return LEXORA_ERROR_ARGUMENT;
  lexora_dictionary& d = *dictionary;
  d.ClearTexts();
  try {
    lexora::UniqueBstr bstr(Utf8ToBstr(word));
    if (bstr.get() == nullptr) return LEXORA_ERROR_MEMORY;
    if (d.dictionary.Lookup(bstr.get(), flag) != S_OK) return LEXORA_NOT_FOUND;
    int status = ReadText(d.dictionary, &CDictionary::GetTitle, &d.title);
    if (status == LEXORA_OK)
      status = ReadText(d.dictionary, &CDictionary::GetPhonetic, &d.phonetic);
    if (status == LEXORA_OK)
      status = ReadText(d.dictionary, &CDictionary::GetExplain, &d.explain);
    if (status == LEXORA_OK)
      d.extended = lexora::LastExtendedText(d.dictionary);
    if (status != LEXORA_OK) d.ClearTexts();
    return status;
  } catch (...) {
    d.ClearTexts();
    return LEXORA_ERROR_MEMORY;
  }
}

const char* lexora_title(const lexora_dictionary* dictionary) {
  return dictionary != nullptr ? dictionary->title.c_str() : "";
}

const char* lexora_phonetic(const lexora_dictionary* dictionary) {
  return dictionary != nullptr ? dictionary->phonetic.c_str() : "";
}

const char* lexora_explain(const lexora_dictionary* dictionary) {
  return dictionary != nullptr ? dictionary->explain.c_str() : "";
}

const char* lexora_extended(const lexora_dictionary* dictionary) {
  return dictionary != nullptr ? dictionary->extended.c_str() : "";
}

}  // extern "C"

namespace {

// Hands out a head word of the engine's list as UTF-8.
int HandOut(lexora_dictionary& d, const char* word, const char** headWord) {
  d.headWord = AnsiToUtf8(word, std::strlen(word));
  *headWord = d.headWord.c_str();
  return LEXORA_OK;
}

int Step(lexora_dictionary* dictionary, const char** headWord,
         bool backwards) {
  if (dictionary == nullptr || headWord == nullptr)
    return LEXORA_ERROR_ARGUMENT;
  *headWord = nullptr;
  lexora_dictionary& d = *dictionary;
  CDictEngine* engine = d.dictionary.engine();
  if (engine == nullptr || d.list == nullptr || *d.list == nullptr)
    return LEXORA_ERROR_NO_LIST;
  try {
    char* word = nullptr;
    const int stepped = backwards ? engine->PrevWord(d.list, &word)
                                  : engine->NextWord(d.list, &word);
    if (stepped && word != nullptr) return HandOut(d, word, headWord);
    // The end of the dictionary leaves the list in place; a block that
    // cannot be listed leaves none.
    return *d.list == nullptr ? LEXORA_ERROR_DAMAGED : LEXORA_NOT_FOUND;
  } catch (...) {
    return LEXORA_ERROR_MEMORY;
  }
}

}  // namespace

extern "C" {

int lexora_browse(lexora_dictionary* dictionary, const char* word,
                  const char** head_word) {
  if (dictionary == nullptr || word == nullptr || head_word == nullptr)
    return LEXORA_ERROR_ARGUMENT;
  *head_word = nullptr;
  lexora_dictionary& d = *dictionary;
  CDictEngine* engine = d.dictionary.engine();
  if (engine == nullptr) return LEXORA_NOT_FOUND;
  try {
    // The word goes to the engine in the ANSI code page.
    const std::u16string wide = lexora::platform::Utf8ToWide(word);
    const std::string ansi = lexora::platform::WideToAnsi(
        reinterpret_cast<const OLECHAR*>(wide.data()), wide.size());
    char* first = nullptr;
    d.list = engine->GetWordList(ansi.c_str(), &first);
    if (d.list == nullptr || *d.list == nullptr || first == nullptr) {
      d.list = nullptr;
      return LEXORA_NOT_FOUND;
    }
    return HandOut(d, first, head_word);
  } catch (...) {
    d.list = nullptr;
    return LEXORA_ERROR_MEMORY;
  }
}

int lexora_next(lexora_dictionary* dictionary, const char** head_word) {
  return Step(dictionary, head_word, false);
}

int lexora_previous(lexora_dictionary* dictionary, const char** head_word) {
  return Step(dictionary, head_word, true);
}

}  // extern "C"

// The additions of 1.1, first as stubs with their final signatures.
extern "C" {

int lexora_open_v2(const char* path, lexora_dictionary** dictionary) {
  return lexora_open(path, dictionary);
}

int lexora_errcode(const lexora_dictionary*) { return LEXORA_OK; }

const char* lexora_errmsg(const lexora_dictionary*) { return "not an error"; }

int lexora_lookup_n(lexora_dictionary* dictionary, const char* word,
                    size_t length, int32_t flag) {
  if (dictionary == nullptr || word == nullptr) return LEXORA_ERROR_ARGUMENT;
  if (std::memchr(word, '\0', length) != nullptr) {
    dictionary->ClearTexts();
    return LEXORA_NOT_FOUND;
  }
  try {
    return lexora_lookup(dictionary, std::string(word, length).c_str(), flag);
  } catch (...) {
    return LEXORA_ERROR_MEMORY;
  }
}

int lexora_match_kind(const lexora_dictionary*) { return LEXORA_KIND_NONE; }

const char* lexora_kind_name(int kind) {
  switch (kind) {
    case LEXORA_KIND_EXACT: return "exact";
    case LEXORA_KIND_CASE: return "case";
    case LEXORA_KIND_INFLECTED: return "inflected";
    case LEXORA_KIND_NEAREST: return "nearest";
    default: return "none";
  }
}

int lexora_suggest(lexora_dictionary* dictionary, const char* word,
                   size_t max_count) {
  if (word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return lexora_suggest_n(dictionary, word, std::strlen(word), max_count);
}

int lexora_suggest_n(lexora_dictionary* dictionary, const char* word, size_t,
                     size_t) {
  if (dictionary == nullptr || word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return LEXORA_NOT_FOUND;
}

size_t lexora_suggestion_count(const lexora_dictionary*) { return 0; }

const char* lexora_suggestion(const lexora_dictionary*, size_t) {
  return nullptr;
}

int lexora_browse_n(lexora_dictionary* dictionary, const char* word,
                    size_t length, const char** head_word) {
  if (dictionary == nullptr || word == nullptr || head_word == nullptr)
    return LEXORA_ERROR_ARGUMENT;
  try {
    return lexora_browse(dictionary, std::string(word, length).c_str(),
                         head_word);
  } catch (...) {
    return LEXORA_ERROR_MEMORY;
  }
}

unsigned int lexora_codepage(const lexora_dictionary* dictionary) {
  return dictionary != nullptr ? lexora::platform::AnsiCodePage() : 0;
}

int lexora_set_codepage(lexora_dictionary* dictionary, unsigned int codepage) {
  if (dictionary == nullptr ||
      !lexora::platform::IsCodePageSupported(codepage))
    return LEXORA_ERROR_ARGUMENT;
  return LEXORA_OK;
}

}  // extern "C"

// The C interface of liblexora, over the lexicon the tool stands on. No
// exception leaves a function of this file.
//
// A handle serialises its calls with a mutex, and keeps what each call
// leaves to be read (texts, match kind, suggestions, head word, error) in
// a record of the calling thread's own, so that a string handed to one
// thread is never replaced by another thread's call.
#include <lexora/lexora.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "component/default_path.h"
#include "component/lexicon.h"

namespace {

using lexora::Lexicon;
using lexora::LexiconAnswer;

#define LEXORA_STRINGIFY_(x) #x
#define LEXORA_STRINGIFY(x) LEXORA_STRINGIFY_(x)
constexpr char kVersion[] = LEXORA_STRINGIFY(LEXORA_VERSION_MAJOR) "."
    LEXORA_STRINGIFY(LEXORA_VERSION_MINOR) "."
    LEXORA_STRINGIFY(LEXORA_VERSION_PATCH);
constexpr char kNoError[] = "not an error";

// LEXORA_INSTALLED_DICT, set by the build, is the installed default
// dictionary relative to the library's folder. Of a list in LEXORA_DICT,
// the first dictionary, as lexora browse takes it.
std::string DefaultPath() {
  const std::vector<std::string> paths =
      lexora::FindDefaultDictionaries(LEXORA_INSTALLED_DICT);
  return paths.empty() ? std::string() : paths.front();
}

// What the calls of one thread on one handle left to be read.
struct ThreadResults {
  std::thread::id thread;
  std::string title, phonetic, explain, extended;
  int kind = LEXORA_KIND_NONE;
  std::vector<std::string> suggestions;
  std::string headWord;
  int errcode = LEXORA_OK;
  std::string errmsg = kNoError;

  void ClearAnswer() {
    title.clear();
    phonetic.clear();
    explain.clear();
    extended.clear();
    kind = LEXORA_KIND_NONE;
  }
};

// The failure of the last lexora_open or lexora_open_v2 of this thread
// that failed, for lexora_errcode and lexora_errmsg without a handle.
thread_local int tOpenErrcode = LEXORA_OK;
thread_local std::string tOpenErrmsg;

void SetOpenError(int status, const std::string& message) {
  tOpenErrcode = status;
  tOpenErrmsg = message;
}

}  // namespace

struct lexora_dictionary {
  mutable std::mutex mutex;
  Lexicon lexicon;
  // The path as given (or found), for messages.
  std::string path;
  // Why the dictionary could not be opened; empty when it is open.
  std::string openError;
  // One record per thread that called, never moved once made.
  mutable std::vector<std::unique_ptr<ThreadResults>> results;

  // The calling thread's record, made on its first call. REQUIRES: mutex
  // held. Throws std::bad_alloc.
  ThreadResults& Mine() const {
    const std::thread::id me = std::this_thread::get_id();
    for (const std::unique_ptr<ThreadResults>& r : results)
      if (r->thread == me) return *r;
    results.push_back(std::make_unique<ThreadResults>());
    results.back()->thread = me;
    return *results.back();
  }

  // The calling thread's record when it has one, else null. REQUIRES:
  // mutex held.
  const ThreadResults* Find() const {
    const std::thread::id me = std::this_thread::get_id();
    for (const std::unique_ptr<ThreadResults>& r : results)
      if (r->thread == me) return r.get();
    return nullptr;
  }
};

namespace {

// Records the outcome of a call in r: a status below 0 is an error with
// its message, any other leaves "not an error". Returns status.
int Outcome(ThreadResults& r, int status, const std::string& message = "") {
  r.errcode = status < 0 ? status : LEXORA_OK;
  if (status >= 0) {
    r.errmsg = kNoError;
  } else if (!message.empty()) {
    r.errmsg = message;
  } else {
    r.errmsg = lexora_status_text(status);
  }
  return status;
}

// Runs call(d, results) under the handle's lock; a handle whose dictionary
// could not be opened fails with LEXORA_ERROR_OPEN first, and memory that
// runs out gives LEXORA_ERROR_MEMORY.
template <typename Call>
int Locked(lexora_dictionary* d, Call call) {
  if (d == nullptr) return LEXORA_ERROR_ARGUMENT;
  try {
    std::lock_guard<std::mutex> lock(d->mutex);
    ThreadResults& r = d->Mine();
    try {
      if (!d->openError.empty())
        return Outcome(r, LEXORA_ERROR_OPEN, d->openError);
      return call(*d, r);
    } catch (...) {
      return Outcome(r, LEXORA_ERROR_MEMORY);
    }
  } catch (...) {
    return LEXORA_ERROR_MEMORY;
  }
}

// A string of the calling thread's record, "" when it has none.
template <typename Field>
const char* Read(const lexora_dictionary* d, Field field) {
  if (d == nullptr) return "";
  std::lock_guard<std::mutex> lock(d->mutex);
  const ThreadResults* r = d->Find();
  return r != nullptr ? field(*r) : "";
}

// Opens path (or the default dictionary) into a new handle. With
// keepFailed, a dictionary that cannot be opened still gives a handle,
// which tells why.
int Open(const char* path, bool keepFailed, lexora_dictionary** dictionary) {
  if (dictionary == nullptr) {
    SetOpenError(LEXORA_ERROR_ARGUMENT, "a null output pointer");
    return LEXORA_ERROR_ARGUMENT;
  }
  *dictionary = nullptr;
  try {
    std::unique_ptr<lexora_dictionary> d(new (std::nothrow) lexora_dictionary());
    if (d == nullptr) {
      SetOpenError(LEXORA_ERROR_MEMORY, "out of memory");
      return LEXORA_ERROR_MEMORY;
    }
    d->path = path != nullptr ? path : DefaultPath();
    int status = LEXORA_OK;
    if (d->path.empty()) {
      status = LEXORA_ERROR_OPEN;
      d->openError = path != nullptr
                         ? "cannot open the dictionary: no file is named"
                         : "cannot open the default dictionary: no path can "
                           "be named for it";
    } else {
      std::string why;
      const Lexicon::OpenStatus opened = d->lexicon.Open(d->path, &why);
      if (opened != Lexicon::OpenStatus::kOpened) {
        status = opened == Lexicon::OpenStatus::kNoMemory ? LEXORA_ERROR_MEMORY
                                                          : LEXORA_ERROR_OPEN;
        d->openError = "cannot open " + d->path + ": " +
                       (why.empty() ? "it cannot be read" : why);
      }
    }
    if (status == LEXORA_OK) {
      // The texts' code page: the process's when LEXORA_CODEPAGE names
      // one, else the one the file records.
      const char* env = std::getenv("LEXORA_CODEPAGE");
      if (env == nullptr || env[0] == '\0')
        d->lexicon.SetCodePage(d->lexicon.RecordedCodePage());
      *dictionary = d.release();
      return LEXORA_OK;
    }
    SetOpenError(status, d->openError);
    if (keepFailed && status == LEXORA_ERROR_OPEN) {
      ThreadResults& r = d->Mine();
      r.errcode = status;
      r.errmsg = d->openError;
      *dictionary = d.release();
    }
    return status;
  } catch (...) {
    SetOpenError(LEXORA_ERROR_MEMORY, "out of memory");
    return LEXORA_ERROR_MEMORY;
  }
}

int LookUp(lexora_dictionary* dictionary, std::string_view word,
           int32_t flag) {
  return Locked(dictionary, [&](lexora_dictionary& d, ThreadResults& r) {
    r.ClearAnswer();
    LexiconAnswer a = d.lexicon.LookUp(word, flag);
    // After a look-up that found nothing the texts are empty, not those
    // the dictionary object still holds.
    if (!a.found) return Outcome(r, LEXORA_NOT_FOUND);
    r.title = std::move(a.title);
    r.phonetic = std::move(a.phonetic);
    r.explain = std::move(a.explain);
    r.extended = std::move(a.extended);
    r.kind = static_cast<int>(a.match);
    return Outcome(r, LEXORA_OK);
  });
}

int Suggest(lexora_dictionary* dictionary, std::string_view word,
            size_t maxCount) {
  return Locked(dictionary, [&](lexora_dictionary& d, ThreadResults& r) {
    r.suggestions.clear();
    std::string error;
    if (!d.lexicon.Suggest(word, maxCount, &r.suggestions, &error))
      return Outcome(r, LEXORA_ERROR_DAMAGED,
                     "the head words of " + d.path + " cannot be read: " + error);
    return Outcome(r, r.suggestions.empty() ? LEXORA_NOT_FOUND : LEXORA_OK);
  });
}

// The status of a step of the word list, with the head word handed out.
int HandOut(lexora_dictionary& d, ThreadResults& r, Lexicon::Step step,
            const std::string& word, const char** headWord) {
  switch (step) {
    case Lexicon::Step::kOk:
      r.headWord = word;
      *headWord = r.headWord.c_str();
      return Outcome(r, LEXORA_OK);
    case Lexicon::Step::kEnd:
      return Outcome(r, LEXORA_NOT_FOUND);
    case Lexicon::Step::kNoList:
      return Outcome(r, LEXORA_ERROR_NO_LIST,
                     "no word list: none was started with lexora_browse, or "
                     "the last step lost it");
    case Lexicon::Step::kDamaged:
      return Outcome(r, LEXORA_ERROR_DAMAGED,
                     "a block of " + d.path + " cannot be listed");
    case Lexicon::Step::kUnreadable:
      break;
  }
  return Outcome(r, LEXORA_ERROR_DAMAGED, d.path + " can no longer be read");
}

int Browse(lexora_dictionary* dictionary, std::string_view word,
           const char** headWord) {
  if (headWord == nullptr) return LEXORA_ERROR_ARGUMENT;
  *headWord = nullptr;
  return Locked(dictionary, [&](lexora_dictionary& d, ThreadResults& r) {
    std::string first;
    const Lexicon::Step step = d.lexicon.Browse(word, &first);
    return HandOut(d, r, step, first, headWord);
  });
}

int Step(lexora_dictionary* dictionary, const char** headWord,
         bool backwards) {
  if (headWord == nullptr) return LEXORA_ERROR_ARGUMENT;
  *headWord = nullptr;
  return Locked(dictionary, [&](lexora_dictionary& d, ThreadResults& r) {
    std::string word;
    const Lexicon::Step step =
        backwards ? d.lexicon.Previous(&word) : d.lexicon.Next(&word);
    return HandOut(d, r, step, word, headWord);
  });
}

}  // namespace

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
  return Open(path, false, dictionary);
}

int lexora_open_v2(const char* path, lexora_dictionary** dictionary) {
  return Open(path, true, dictionary);
}

void lexora_close(lexora_dictionary* dictionary) { delete dictionary; }

int lexora_lookup(lexora_dictionary* dictionary, const char* word,
                  int32_t flag) {
  if (word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return LookUp(dictionary, word, flag);
}

int lexora_lookup_n(lexora_dictionary* dictionary, const char* word,
                    size_t length, int32_t flag) {
  if (word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return LookUp(dictionary, std::string_view(word, length), flag);
}

const char* lexora_title(const lexora_dictionary* dictionary) {
  return Read(dictionary, [](const ThreadResults& r) { return r.title.c_str(); });
}

const char* lexora_phonetic(const lexora_dictionary* dictionary) {
  return Read(dictionary,
              [](const ThreadResults& r) { return r.phonetic.c_str(); });
}

const char* lexora_explain(const lexora_dictionary* dictionary) {
  return Read(dictionary,
              [](const ThreadResults& r) { return r.explain.c_str(); });
}

const char* lexora_extended(const lexora_dictionary* dictionary) {
  return Read(dictionary,
              [](const ThreadResults& r) { return r.extended.c_str(); });
}

int lexora_match_kind(const lexora_dictionary* dictionary) {
  if (dictionary == nullptr) return LEXORA_KIND_NONE;
  std::lock_guard<std::mutex> lock(dictionary->mutex);
  const ThreadResults* r = dictionary->Find();
  return r != nullptr ? r->kind : LEXORA_KIND_NONE;
}

const char* lexora_kind_name(int kind) {
  switch (kind) {
    case LEXORA_KIND_EXACT:
    case LEXORA_KIND_CASE:
    case LEXORA_KIND_INFLECTED:
    case LEXORA_KIND_NEAREST:
      return lexora::MatchKindName(static_cast<lexora::MatchKind>(kind));
    default:
      return "none";
  }
}

int lexora_suggest(lexora_dictionary* dictionary, const char* word,
                   size_t max_count) {
  if (word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return Suggest(dictionary, word, max_count);
}

int lexora_suggest_n(lexora_dictionary* dictionary, const char* word,
                     size_t length, size_t max_count) {
  if (word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return Suggest(dictionary, std::string_view(word, length), max_count);
}

size_t lexora_suggestion_count(const lexora_dictionary* dictionary) {
  if (dictionary == nullptr) return 0;
  std::lock_guard<std::mutex> lock(dictionary->mutex);
  const ThreadResults* r = dictionary->Find();
  return r != nullptr ? r->suggestions.size() : 0;
}

const char* lexora_suggestion(const lexora_dictionary* dictionary,
                              size_t index) {
  if (dictionary == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(dictionary->mutex);
  const ThreadResults* r = dictionary->Find();
  if (r == nullptr || index >= r->suggestions.size()) return nullptr;
  return r->suggestions[index].c_str();
}

int lexora_browse(lexora_dictionary* dictionary, const char* word,
                  const char** head_word) {
  if (word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return Browse(dictionary, word, head_word);
}

int lexora_browse_n(lexora_dictionary* dictionary, const char* word,
                    size_t length, const char** head_word) {
  if (word == nullptr) return LEXORA_ERROR_ARGUMENT;
  return Browse(dictionary, std::string_view(word, length), head_word);
}

int lexora_next(lexora_dictionary* dictionary, const char** head_word) {
  return Step(dictionary, head_word, false);
}

int lexora_previous(lexora_dictionary* dictionary, const char** head_word) {
  return Step(dictionary, head_word, true);
}

int lexora_errcode(const lexora_dictionary* dictionary) {
  if (dictionary == nullptr) return tOpenErrcode;
  std::lock_guard<std::mutex> lock(dictionary->mutex);
  const ThreadResults* r = dictionary->Find();
  return r != nullptr ? r->errcode : LEXORA_OK;
}

const char* lexora_errmsg(const lexora_dictionary* dictionary) {
  if (dictionary == nullptr)
    return tOpenErrcode != LEXORA_OK ? tOpenErrmsg.c_str() : kNoError;
  std::lock_guard<std::mutex> lock(dictionary->mutex);
  const ThreadResults* r = dictionary->Find();
  return r != nullptr ? r->errmsg.c_str() : kNoError;
}

unsigned int lexora_codepage(const lexora_dictionary* dictionary) {
  if (dictionary == nullptr) return 0;
  std::lock_guard<std::mutex> lock(dictionary->mutex);
  return dictionary->lexicon.CodePage();
}

int lexora_set_codepage(lexora_dictionary* dictionary, unsigned int codepage) {
  return Locked(dictionary, [&](lexora_dictionary& d, ThreadResults& r) {
    if (codepage == 0 || !d.lexicon.SetCodePage(codepage))
      return Outcome(r, LEXORA_ERROR_ARGUMENT,
                     "code page " + std::to_string(codepage) +
                         " is not supported");
    return Outcome(r, LEXORA_OK);
  });
}

}  // extern "C"

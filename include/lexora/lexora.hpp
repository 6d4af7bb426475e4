// liblexora for C++ (C++17 or later): a thin wrapper over the C interface
// of <lexora/lexora.h>. A lexora::Dictionary owns its handle and closes it
// when it goes; errors are thrown as lexora::Error; texts come back as
// std::string copies, so they outlive the calls that made them.
//
//   lexora::Dictionary d;                       // the default dictionary
//   if (d.lookup("running") && d.kind() != lexora::Kind::Nearest)
//     std::cout << d.title() << " /" << d.phonetic() << "/ "
//               << d.explain() << "\n";
//   for (const std::string& s : d.suggest("runing")) std::cout << s << "\n";
//   for (auto w = d.browse("run"); w; w = d.next()) std::cout << *w << "\n";
//
// Words are passed with their length: a word holding a NUL is looked up
// whole (and found nowhere), never cut at the NUL.
#ifndef LEXORA_LEXORA_HPP_
#define LEXORA_LEXORA_HPP_

#include <lexora/lexora.h>

#include <cstdint>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace lexora {

// A failed call: status() is the LEXORA_ERROR_ value it gave, what() its
// text (lexora_status_text) and message() what lexora_errmsg said about
// it, for example "cannot open /tmp/x.dic: no such file".
class Error : public std::runtime_error {
 public:
  explicit Error(int status)
      : Error(status, lexora_status_text(status)) {}
  Error(int status, std::string message)
      : std::runtime_error(lexora_status_text(status)),
        status_(status),
        message_(std::move(message)) {}
  int status() const noexcept { return status_; }
  const std::string& message() const noexcept { return message_; }

 private:
  int status_;
  std::string message_;
};

// The comparison of a look-up.
enum class Match : std::int32_t {
  Nearest = LEXORA_MATCH_NEAREST,
  Exact = LEXORA_MATCH_EXACT,
  Caseless = LEXORA_MATCH_CASELESS,
};

// How the entry of a look-up answers the word: Exact, Case and Inflected
// are answers, Nearest only a guess (see lexora_kind).
enum class Kind : int {
  None = LEXORA_KIND_NONE,
  Exact = LEXORA_KIND_EXACT,
  Case = LEXORA_KIND_CASE,
  Inflected = LEXORA_KIND_INFLECTED,
  Nearest = LEXORA_KIND_NEAREST,
};

// "exact", "case", "inflected", "nearest" or "none".
inline const char* name(Kind kind) {
  return lexora_kind_name(static_cast<int>(kind));
}

// The default dictionary's path (see lexora_default_path); empty when none
// can be named.
inline std::string DefaultPath() {
  std::string path;
  size_t room = lexora_default_path(nullptr, 0);
  for (;;) {  // again when the path grew between the calls
    path.assign(room + 1, '\0');
    const size_t n = lexora_default_path(&path[0], path.size());
    if (n <= room) {
      path.resize(n);
      return path;
    }
    room = n;
  }
}

// An open dictionary. Movable, not copyable. One object may be used from
// several threads at once: the calls are serialised, and each thread reads
// the texts of its own look-ups.
class Dictionary {
 public:
  // Opens the default dictionary.
  Dictionary() { open(nullptr); }
  // Opens the dictionary file at path (UTF-8).
  explicit Dictionary(const std::string& path) { open(path.c_str()); }

  Dictionary(Dictionary&& other) noexcept
      : handle_(std::exchange(other.handle_, nullptr)) {}
  Dictionary& operator=(Dictionary&& other) noexcept {
    if (this != &other) {
      lexora_close(handle_);
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;
  ~Dictionary() { lexora_close(handle_); }

  // Looks word up; true when an entry answers it. The texts below are
  // those of the entry, empty after a word that was not found.
  bool lookup(const std::string& word, Match match = Match::Nearest) {
    return lookup(word, static_cast<std::int32_t>(match));
  }
  bool lookup(const std::string& word, std::int32_t flag) {
    const int status =
        lexora_lookup_n(checked(), word.data(), word.size(), flag);
    if (status < 0) fail(status);
    return status == LEXORA_OK;
  }
  // How the last look-up's entry answers the word.
  Kind kind() const { return static_cast<Kind>(lexora_match_kind(handle_)); }

  std::string title() const { return lexora_title(handle_); }
  std::string phonetic() const { return lexora_phonetic(handle_); }
  std::string explain() const { return lexora_explain(handle_); }
  std::string extended() const { return lexora_extended(handle_); }

  // The word list: the head word it starts at for word, then the next or
  // previous one; nothing when no head word answers word or at the
  // dictionary's end.
  std::optional<std::string> browse(const std::string& word) {
    const char* head = nullptr;
    const int status =
        lexora_browse_n(checked(), word.data(), word.size(), &head);
    return handOut(status, head);
  }
  std::optional<std::string> next() {
    const char* head = nullptr;
    const int status = lexora_next(checked(), &head);
    return handOut(status, head);
  }
  std::optional<std::string> previous() {
    const char* head = nullptr;
    const int status = lexora_previous(checked(), &head);
    return handOut(status, head);
  }

  // Up to count head words that word most likely misspells, best first;
  // none when no head word lies within two edits.
  std::vector<std::string> suggest(const std::string& word,
                                   std::size_t count = 5) {
    const int status =
        lexora_suggest_n(checked(), word.data(), word.size(), count);
    if (status < 0) fail(status);
    std::vector<std::string> out;
    const std::size_t n = lexora_suggestion_count(handle_);
    for (std::size_t i = 0; i < n; ++i)
      out.emplace_back(lexora_suggestion(handle_, i));
    return out;
  }

  // The code page the dictionary's texts are read in, and another one for
  // this object (Error for one the library cannot convert).
  unsigned int codepage() const { return lexora_codepage(handle_); }
  void set_codepage(unsigned int codepage) {
    const int status = lexora_set_codepage(checked(), codepage);
    if (status < 0) fail(status);
  }

  // The C handle, for calls this class does not wrap; still owned here.
  // Null after the object was moved from.
  lexora_dictionary* handle() const noexcept { return handle_; }

 private:
  void open(const char* path) {
    const int status = lexora_open_v2(path, &handle_);
    if (status != LEXORA_OK) {
      Error error(status, handle_ != nullptr ? lexora_errmsg(handle_)
                                             : lexora_errmsg(nullptr));
      lexora_close(handle_);
      handle_ = nullptr;
      throw error;
    }
  }

  [[noreturn]] void fail(int status) const {
    throw Error(status, lexora_errmsg(handle_));
  }

  lexora_dictionary* checked() const {
    if (handle_ == nullptr) throw Error(LEXORA_ERROR_ARGUMENT);
    return handle_;
  }

  std::optional<std::string> handOut(int status, const char* head) const {
    if (status == LEXORA_OK) return std::string(head);
    if (status == LEXORA_NOT_FOUND) return std::nullopt;
    fail(status);
  }

  lexora_dictionary* handle_ = nullptr;
};

}  // namespace lexora

#endif  // LEXORA_LEXORA_HPP_

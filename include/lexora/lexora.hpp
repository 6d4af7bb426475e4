// liblexora for C++ (C++17 or later): a thin wrapper over the C interface
// of <lexora/lexora.h>. A lexora::Dictionary owns its handle and closes it
// when it goes; errors are thrown as lexora::Error; texts come back as
// std::string copies, so they outlive the calls that made them.
//
//   lexora::Dictionary d;                       // the default dictionary
//   if (d.lookup("running"))
//     std::cout << d.title() << " /" << d.phonetic() << "/ "
//               << d.explain() << "\n";
//   for (auto w = d.browse("run"); w; w = d.next()) std::cout << *w << "\n";
#ifndef LEXORA_LEXORA_HPP_
#define LEXORA_LEXORA_HPP_

#include <lexora/lexora.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace lexora {

// A failed call: status() is the LEXORA_ERROR_ value it gave.
class Error : public std::runtime_error {
 public:
  explicit Error(int status)
      : std::runtime_error(lexora_status_text(status)), status_(status) {}
  int status() const noexcept { return status_; }

 private:
  int status_;
};

// The comparison of a look-up.
enum class Match : std::int32_t {
  Nearest = LEXORA_MATCH_NEAREST,
  Exact = LEXORA_MATCH_EXACT,
  Caseless = LEXORA_MATCH_CASELESS,
};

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

// An open dictionary. Movable, not copyable; used by one thread at a time.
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
    const int status = lexora_lookup(checked(), word.c_str(), flag);
    if (status < 0) throw Error(status);
    return status == LEXORA_OK;
  }

  std::string title() const { return lexora_title(handle_); }
  std::string phonetic() const { return lexora_phonetic(handle_); }
  std::string explain() const { return lexora_explain(handle_); }
  std::string extended() const { return lexora_extended(handle_); }

  // The word list: the head word it starts at for word, then the next or
  // previous one; nothing when no head word answers word or at the
  // dictionary's end.
  std::optional<std::string> browse(const std::string& word) {
    const char* head = nullptr;
    const int status = lexora_browse(checked(), word.c_str(), &head);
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

  // The C handle, for calls this class does not wrap; still owned here.
  // Null after the object was moved from.
  lexora_dictionary* handle() const noexcept { return handle_; }

 private:
  void open(const char* path) {
    const int status = lexora_open(path, &handle_);
    if (status != LEXORA_OK) throw Error(status);
  }

  lexora_dictionary* checked() const {
    if (handle_ == nullptr) throw Error(LEXORA_ERROR_ARGUMENT);
    return handle_;
  }

  static std::optional<std::string> handOut(int status, const char* head) {
    if (status == LEXORA_OK) return std::string(head);
    if (status == LEXORA_NOT_FOUND) return std::nullopt;
    throw Error(status);
  }

  lexora_dictionary* handle_ = nullptr;
};

}  // namespace lexora

#endif  // LEXORA_LEXORA_HPP_

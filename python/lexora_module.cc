// lexora._lexora: liblexora's C interface for Python. The Python package
// around it (lexora/__init__.py) checks the arguments and shapes the
// answers; this part owns the handle, serialises its calls and lets other
// Python threads run while the library works.
#include <lexora/lexora.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

// lexora.Error and lexora.OpenError, made when the module loads.
py::handle error_type;
py::handle open_error_type;

// Raises `type(message)` with the library's status (code) and no path;
// the package names the path of an OpenError. The message may quote a
// path that is not UTF-8: such bytes read as U+FFFD.
[[noreturn]] void Raise(py::handle type, const std::string& message,
                        int code) {
  py::object text = py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
      message.data(), static_cast<Py_ssize_t>(message.size()), "replace"));
  if (!text) throw py::error_already_set();
  py::object error = type(text);
  error.attr("code") = code;
  error.attr("path") = py::none();
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

void RefuseNul(const std::string& text, const char* what) {
  if (text.find('\0') != std::string::npos)
    throw py::value_error(std::string(what) + " holds a NUL character");
}

// One look-up, copied out of the handle while it is held.
struct Answer {
  int status = LEXORA_NOT_FOUND;
  int kind = LEXORA_KIND_NONE;
  std::string title, phonetic, explanation, extended;
  std::vector<std::string> suggestions;
};

std::vector<std::string> Suggestions(const lexora_dictionary* d) {
  std::vector<std::string> out;
  const size_t count = lexora_suggestion_count(d);
  for (size_t i = 0; i < count; ++i) {
    const char* s = lexora_suggestion(d, i);
    if (s != nullptr) out.emplace_back(s);
  }
  return out;
}

class Handle {
 public:
  // path: the file's name as bytes (os.fsencode), or None for the
  // default dictionary.
  explicit Handle(std::optional<std::string> path) {
    if (path) RefuseNul(*path, "the path");
    int status;
    std::string message;
    {
      py::gil_scoped_release unlocked;
      status = lexora_open_v2(path ? path->c_str() : nullptr, &d_);
      if (status != LEXORA_OK) {
        // d_ may be NULL: then the message is the thread's last open's.
        message = lexora_errmsg(d_);
        if (lexora_errcode(d_) == LEXORA_OK) {
          message = "cannot open " +
                    (path ? *path : std::string("the default dictionary")) +
                    ": " + lexora_status_text(status);
        }
        lexora_close(d_);
        d_ = nullptr;
      }
    }
    if (status != LEXORA_OK) Raise(open_error_type, message, status);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { lexora_close(d_); }

  void Close() {
    py::gil_scoped_release unlocked;
    std::lock_guard<std::mutex> hold(mutex_);
    lexora_close(d_);
    d_ = nullptr;
  }
  bool Closed() const { return d_ == nullptr; }

  py::tuple Lookup(const std::string& word, int32_t flag,
                   size_t suggestion_count) {
    Answer a;
    std::string error;
    {
      py::gil_scoped_release unlocked;
      std::lock_guard<std::mutex> hold(mutex_);
      if (d_ != nullptr) {
        a.status = lexora_lookup_n(d_, word.data(), word.size(), flag);
        if (a.status >= 0) {
          a.kind = lexora_match_kind(d_);
          a.title = lexora_title(d_);
          a.phonetic = lexora_phonetic(d_);
          a.explanation = lexora_explain(d_);
          a.extended = lexora_extended(d_);
          // As the tool answers: what the word may have meant, when it
          // was only guessed or not found.
          if ((a.kind == LEXORA_KIND_NEAREST || a.kind == LEXORA_KIND_NONE) &&
              suggestion_count > 0 &&
              lexora_suggest_n(d_, word.data(), word.size(),
                               suggestion_count) == LEXORA_OK)
            a.suggestions = Suggestions(d_);
        } else {
          error = lexora_errmsg(d_);
        }
      }
    }
    CheckOpen();
    if (a.status < 0) Raise(error_type, error, a.status);
    return py::make_tuple(a.status == LEXORA_OK, lexora_kind_name(a.kind),
                          a.title, a.phonetic, a.explanation, a.extended,
                          a.suggestions);
  }

  std::vector<std::string> Suggest(const std::string& word, size_t count) {
    std::vector<std::string> out;
    int status = LEXORA_NOT_FOUND;
    std::string error;
    {
      py::gil_scoped_release unlocked;
      std::lock_guard<std::mutex> hold(mutex_);
      if (d_ != nullptr && count > 0) {
        status = lexora_suggest_n(d_, word.data(), word.size(), count);
        if (status == LEXORA_OK) out = Suggestions(d_);
        if (status < 0) error = lexora_errmsg(d_);
      }
    }
    CheckOpen();
    if (status < 0) Raise(error_type, error, status);
    return out;
  }

  // The word list: where it starts, and one step either way. None at the
  // end (or where nothing answers the word).
  std::optional<std::string> Browse(const std::string& word) {
    return Step([&](const char** head) {
      return lexora_browse_n(d_, word.data(), word.size(), head);
    });
  }
  std::optional<std::string> Next() {
    return Step([&](const char** head) { return lexora_next(d_, head); });
  }
  std::optional<std::string> Previous() {
    return Step([&](const char** head) { return lexora_previous(d_, head); });
  }

  unsigned int Codepage() {
    std::lock_guard<std::mutex> hold(mutex_);
    CheckOpen();
    return lexora_codepage(d_);
  }
  void SetCodepage(unsigned int codepage) {
    int status;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      CheckOpen();
      status = lexora_set_codepage(d_, codepage);
    }
    if (status != LEXORA_OK)
      throw py::value_error("code page " + std::to_string(codepage) +
                            " cannot be converted");
  }

 private:
  void CheckOpen() const {
    if (d_ == nullptr) throw py::value_error("the dictionary is closed");
  }

  template <typename Call>
  std::optional<std::string> Step(Call call) {
    int status = LEXORA_NOT_FOUND;
    std::optional<std::string> head;
    std::string error;
    {
      py::gil_scoped_release unlocked;
      std::lock_guard<std::mutex> hold(mutex_);
      if (d_ != nullptr) {
        const char* word = nullptr;
        status = call(&word);
        if (status == LEXORA_OK && word != nullptr) head = word;
        if (status < 0) error = lexora_errmsg(d_);
      }
    }
    CheckOpen();
    if (status < 0) Raise(error_type, error, status);
    return head;
  }

  lexora_dictionary* d_ = nullptr;
  // Held by every call and by Close: a call copies its answer out before
  // another call can replace it, and Close never frees the handle under a
  // call that another thread has in flight.
  std::mutex mutex_;
};

std::string DefaultPath() {
  std::string path(4096, '\0');
  size_t length = lexora_default_path(path.data(), path.size());
  if (length >= path.size()) {
    path.assign(length + 1, '\0');
    length = lexora_default_path(path.data(), path.size());
  }
  path.resize(length < path.size() ? length : 0);
  return path;
}

}  // namespace

PYBIND11_MODULE(_lexora, m) {
  m.doc() = "liblexora's C interface; use the package lexora instead.";
  py::object error = py::reinterpret_steal<py::object>(
      PyErr_NewExceptionWithDoc("lexora.Error",
                                "A call of the library failed; code is its "
                                "status, the message its reason.",
                                PyExc_Exception, nullptr));
  py::object open_error = py::reinterpret_steal<py::object>(
      PyErr_NewExceptionWithDoc("lexora.OpenError",
                                "The dictionary cannot be opened; the "
                                "message says why.",
                                error.ptr(), nullptr));
  error_type = error;
  open_error_type = open_error;
  m.attr("Error") = error;
  m.attr("OpenError") = open_error;
  error_type.inc_ref();
  open_error_type.inc_ref();

  m.def("version", [] { return std::string(lexora_version()); });
  m.def("default_path", &DefaultPath);
  m.attr("SUGGESTIONS_MAX") = 1000;

  py::class_<Handle>(m, "Handle")
      .def(py::init<std::optional<std::string>>(), py::arg("path"))
      .def("close", &Handle::Close)
      .def_property_readonly("closed", &Handle::Closed)
      .def("lookup", &Handle::Lookup, py::arg("word"), py::arg("flag"),
           py::arg("suggestions"))
      .def("suggest", &Handle::Suggest, py::arg("word"), py::arg("count"))
      .def("browse", &Handle::Browse, py::arg("word"))
      .def("next", &Handle::Next)
      .def("previous", &Handle::Previous)
      .def_property("codepage", &Handle::Codepage, &Handle::SetCodepage);
}

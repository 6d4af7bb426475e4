/*
 * Builds an in-memory map of dictionary texts, then answers look-ups from it. Load opens the
 * dictionary with CDictionary and looks up each head word once, keying its texts by the
 * ASCII-case-folded ANSI form. MapDictionary::Lookup converts the BSTR word to ANSI, folds each
 * candidate that FindInflectedForm offers and keeps the first one the map holds. Lookup sets
 * current_, which the three getters read, so a miss leaves the previous word's texts in place.
 */
#include "bench/map_baseline.h"

#include <cstring>
#include <string>

#include "component/dictionary.h"
#include "component/inflection.h"
#include "format/format.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "reader/dict_reader.h"

namespace lexora::bench {
namespace {

void Fold(const char* s, size_t n, std::string* out) {
  out->resize(n);
  for (size_t i = 0; i < n; ++i)
    (*out)[i] = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(s[i])));
}

// Stops at the first NUL inside the BSTR: a length-5 BSTR "ab\0cd" gives 2.
size_t UnitsBeforeNul(BSTR s) {
  const unsigned int n = SysStringLen(s);
  size_t i = 0;
  while (i < n && s[i] != 0) ++i;
  return i;
}

// As the component makes its texts into BSTRs, through the same
// conversion.
HRESULT TextToBstr(const std::string& text, BSTR* out) {
  // The length comes from strlen, so any text after an embedded NUL is dropped before conversion.
  if (out == nullptr) return E_POINTER;
  *out = lexora::CodePageToBstr(lexora::platform::AnsiCodePage(), text.data(),
                                std::strlen(text.c_str()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

BSTR AnsiBstr(const std::string& ansi) {
  const std::u16string wide = lexora::platform::AnsiToWide(ansi.data(), ansi.size());
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
}

std::string BstrAnsi(BSTR s) {
  return s == nullptr ? std::string()
                      : lexora::platform::WideToAnsi(s, UnitsBeforeNul(s));
}

}  // namespace

std::shared_ptr<const MapDictionary::Map> MapDictionary::Load(
    const std::string& path) {
  DictContents contents;
  std::string error;
  // The file is read only for its head-word list; a read failure or a failed Open yields null.
  if (!ReadDictionaryFile(path, &contents, &error)) return nullptr;
  CDictionary dictionary;
  BSTR bpath = AnsiBstr(path);
  const HRESULT opened = dictionary.Open(bpath);
  SysFreeString(bpath);
  if (opened != S_OK) return nullptr;

  auto map = std::make_shared<Map>();
  map->reserve(contents.entries.size());
  std::string key;
  for (const WriterEntry& e : contents.entries) {
    Fold(e.headWord.data(), e.headWord.size(), &key);
    // Head words differing only in ASCII case share one key, so only the first is looked up and
    // kept.
    if (map->count(key) != 0) continue;
    BSTR word = AnsiBstr(e.headWord);
    // A head word the component does not answer with S_OK stays out of the map.
    if (word != nullptr && dictionary.Lookup(word, 1) == S_OK) {
      Texts t;
      BSTR s = nullptr;
      dictionary.GetTitle(&s);
      t.title = BstrAnsi(s);
      SysFreeString(s);
      dictionary.GetPhonetic(&s);
      t.phonetic = BstrAnsi(s);
      SysFreeString(s);
      dictionary.GetExplain(&s);
      t.explain = BstrAnsi(s);
      SysFreeString(s);
      map->emplace(key, std::move(t));
    }
    // The word is freed on every path, including when it was not found.
    SysFreeString(word);
  }
  return map;
}

MapDictionary::MapDictionary(std::shared_ptr<const Map> map)
    : map_(std::move(map)) {}

MapDictionary::~MapDictionary() = default;

const MapDictionary::Texts* MapDictionary::Find(const std::string& ansi) const {
  auto it = map_->find(ansi);
  return it == map_->end() ? nullptr : &it->second;
}

HRESULT MapDictionary::Lookup(BSTR word, LONG /*flag*/) {
  // A null or empty word, or one whose first unit is 255 or more, is a miss without any
  // conversion.
  if (word == nullptr || SysStringLen(word) == 0 || word[0] >= 255)
    return S_FALSE;
  const std::string ansi =
      lexora::platform::WideToAnsi(word, UnitsBeforeNul(word));
  // The word itself, then the forms the component's suffix rules give, as
  // the component tries them (its work buffer is as large).
  const Texts* found = nullptr;
  char form[512];
  lexora::FindInflectedForm(ansi.c_str(), form, sizeof(form),
                            [&](const char* candidate) {
                              // key_ is reused for each candidate; returning true stops the search
                              // at the first candidate found.
                              Fold(candidate, std::strlen(candidate), &key_);
                              found = Find(key_);
                              return found != nullptr;
                            });
  if (found == nullptr) return S_FALSE;
  current_ = found;
  return S_OK;
}

HRESULT MapDictionary::GetTitle(BSTR* out) {
  // Before any successful Lookup, each getter gives an empty BSTR.
  return TextToBstr(current_ ? current_->title : std::string(), out);
}
HRESULT MapDictionary::GetExplain(BSTR* out) {
  return TextToBstr(current_ ? current_->explain : std::string(), out);
}
HRESULT MapDictionary::GetPhonetic(BSTR* out) {
  return TextToBstr(current_ ? current_->phonetic : std::string(), out);
}

}  // namespace lexora::bench

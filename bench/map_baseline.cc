#include "bench/map_baseline.h"

#include <cstring>
#include <string>

#include "component/dictionary.h"
#include "engine/dict_engine.h"
#include "engine/format.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "reader/dict_reader.h"

namespace lexora::bench {
namespace {

void Fold(const char* s, size_t n, std::string* out) {
  out->resize(n);
  for (size_t i = 0; i < n; ++i)
    (*out)[i] = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(s[i])));
}

size_t UnitsBeforeNul(BSTR s) {
  const unsigned int n = SysStringLen(s);
  size_t i = 0;
  while (i < n && s[i] != 0) ++i;
  return i;
}

// As the component makes its texts into BSTRs.
HRESULT TextToBstr(const std::string& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  const std::u16string wide =
      lexora::platform::AnsiToWide(text.data(), std::strlen(text.c_str()));
  *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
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

// An engine that knows only which folded words the map holds: the
// component's existence checks (size calls with flag 2) are answered from
// the map, and the look-up that follows them records the form the rules
// settled on and ends there.
class RuleProbeEngine final : public CDictEngineBase {
 public:
  RuleProbeEngine(const MapDictionary::Map* map, std::string* settled)
      : map_(map), settled_(settled) {}
  uint16_t Open(const char*) override { return DICT_OK; }
  uint16_t Lookup(const char* word, unsigned char*, int* size,
                  uint16_t flag) override {
    if (flag != 2) {
      *settled_ = word;
      return DICT_ERR_NOTFOUND;
    }
    Fold(word, std::strlen(word), &key_);
    if (map_->count(key_) == 0) return DICT_ERR_NOTFOUND;
    *size = 1;
    return DICT_OK;
  }

 private:
  const MapDictionary::Map* map_;
  std::string* settled_;
  std::string key_;
};

}  // namespace

// The component's own suffix rules, walked by the component itself over an
// engine that answers from the map.
class MapDictionary::RuleWalker : public CDictionary {
 public:
  explicit RuleWalker(const Map* map) : map_(map) {
    BSTR name = SysAllocString(u"map");
    Open(name);
    SysFreeString(name);
  }
  // The form the rules reduce word to, or "" when no form is held.
  const std::string& Reduce(BSTR word) {
    settled_.clear();
    CDictionary::Lookup(word, 0);
    return settled_;
  }

 protected:
  CDictEngineBase* CreateEngine() override {
    return new RuleProbeEngine(map_, &settled_);
  }

 private:
  const Map* map_;
  std::string settled_;
};

std::shared_ptr<const MapDictionary::Map> MapDictionary::Load(
    const std::string& path) {
  DictContents contents;
  std::string error;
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
    if (map->count(key) != 0) continue;
    BSTR word = AnsiBstr(e.headWord);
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
    SysFreeString(word);
  }
  return map;
}

MapDictionary::MapDictionary(std::shared_ptr<const Map> map)
    : map_(std::move(map)), rules_(std::make_unique<RuleWalker>(map_.get())) {}

MapDictionary::~MapDictionary() = default;

const MapDictionary::Texts* MapDictionary::Find(const std::string& ansi) const {
  auto it = map_->find(ansi);
  return it == map_->end() ? nullptr : &it->second;
}

HRESULT MapDictionary::Lookup(BSTR word, LONG /*flag*/) {
  if (word == nullptr || SysStringLen(word) == 0 || word[0] >= 255)
    return S_FALSE;
  const std::string ansi =
      lexora::platform::WideToAnsi(word, UnitsBeforeNul(word));
  Fold(ansi.data(), ansi.size(), &key_);
  const Texts* found = Find(key_);
  if (found == nullptr) {
    const std::string& form = rules_->Reduce(word);
    if (form.empty()) return S_FALSE;
    Fold(form.data(), form.size(), &key_);
    found = Find(key_);
    if (found == nullptr) return S_FALSE;
  }
  current_ = found;
  return S_OK;
}

HRESULT MapDictionary::GetTitle(BSTR* out) {
  return TextToBstr(current_ ? current_->title : std::string(), out);
}
HRESULT MapDictionary::GetExplain(BSTR* out) {
  return TextToBstr(current_ ? current_->explain : std::string(), out);
}
HRESULT MapDictionary::GetPhonetic(BSTR* out) {
  return TextToBstr(current_ ? current_->phonetic : std::string(), out);
}

}  // namespace lexora::bench

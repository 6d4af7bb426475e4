// The baseline the host look-ups are measured against: the dictionary's
// texts in an in-memory hash map from the case-folded head word. A
// look-up converts the word to the ANSI code page, folds it and finds it,
// trying the component's suffix rules when it is not there; the three
// getters build BSTRs from the texts through the same conversion the
// component uses. It answers every word the component finds by its
// stored form, case or suffix rules; what it cannot do is guess a nearest
// head word.
#ifndef LEXORA_BENCH_MAP_BASELINE_H_
#define LEXORA_BENCH_MAP_BASELINE_H_

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/win_types.h"

namespace lexora::bench {

class MapDictionary {
 public:
  struct Texts {
    std::string title, phonetic, explain;  // ANSI, as the component gives
  };
  using Map = std::unordered_map<std::string, Texts>;

  // The texts of every head word of the dictionary at path, as
  // CDictionary gives them for the head word looked up exactly. Shared
  // read-only by every object made from it. Null when the file cannot be
  // read.
  static std::shared_ptr<const Map> Load(const std::string& path);

  explicit MapDictionary(std::shared_ptr<const Map> map);
  ~MapDictionary();
  MapDictionary(const MapDictionary&) = delete;
  MapDictionary& operator=(const MapDictionary&) = delete;

  // As CDictionary::Lookup for a stored word, a case variant, a form the
  // suffix rules reduce and a miss; the flag is not looked at.
  HRESULT Lookup(BSTR word, LONG flag);
  HRESULT GetTitle(BSTR* out);
  HRESULT GetExplain(BSTR* out);
  HRESULT GetPhonetic(BSTR* out);

 private:
  const Texts* Find(const std::string& ansi) const;

  std::shared_ptr<const Map> map_;
  std::string key_;  // reused for the folded word
  const Texts* current_ = nullptr;
};

}  // namespace lexora::bench

#endif  // LEXORA_BENCH_MAP_BASELINE_H_

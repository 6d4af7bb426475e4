/*
 * Asks several lexicons in order and gives one answer, as a single lexicon would. LookUpEach asks
 * every member without suggestions; LookUp keeps the best-ranked of those answers, then merges
 * suggestions from every member only for a guess or a miss. last_ holds the texts of the last real
 * answer, so a miss or an unasked word repeats them, marked not found. SetSuggestionsNote must
 * come before Open, because Open copies note_ into each member's lexicon.
 */
#include "tools/lexicon_set.h"

#include <set>

#include "component/default_path.h"

namespace lexora::tools {

int LexiconSet::Rank(MatchKind kind) {
  switch (kind) {
    case MatchKind::kExact: return 0;
    case MatchKind::kCase: return 1;
    case MatchKind::kInflected: return 2;
    case MatchKind::kNearest: return 3;
    case MatchKind::kNone: return 4;
  }
  // Reached only for a value outside the listed kinds, which ranks as no answer.
  return 4;
}

bool LexiconSet::Open(const std::vector<std::string>& paths,
                      std::string* failed, std::string* why) {
  // Reopening replaces the previous set.
  members_.clear();
  for (const std::string& p : paths) {
    auto m = std::make_unique<Member>();
    m->path = p;
    m->lexicon.SetSuggestionsNote(note_);
    if (m->lexicon.Open(p, why) != Lexicon::OpenStatus::kOpened) {
      *failed = p;
      // Members opened before p are dropped too.
      members_.clear();
      return false;
    }
    members_.push_back(std::move(m));
  }
  return true;
}

SetAnswer LexiconSet::Unasked() const {
  SetAnswer a;
  a.answer = last_;
  a.answer.found = false;
  a.answer.match = MatchKind::kNone;
  return a;
}

std::vector<SetAnswer> LexiconSet::LookUpEach(std::string_view word,
                                              int32_t flag) {
  std::vector<SetAnswer> out;
  // A count of 0 keeps members from making suggestions; the merged ones come later, in LookUp.
  for (size_t i = 0; i < members_.size(); ++i)
    out.push_back({members_[i]->lexicon.LookUp(word, flag, 0),
                   static_cast<long>(i)});
  return out;
}

SetAnswer LexiconSet::LookUp(std::string_view word, int32_t flag,
                             size_t suggestionCount) {
  std::vector<SetAnswer> each = LookUpEach(word, flag);
  SetAnswer best;
  int bestRank = Rank(MatchKind::kNone);
  for (SetAnswer& a : each) {
    const int rank = Rank(a.answer.match);
    // Strictly less, so a tie goes to the earlier dictionary: exact answers from members 0 and 2
    // give member 0.
    if (rank < bestRank) {
      bestRank = rank;
      best = std::move(a);
    }
  }
  // The dictionary stays -1 when every member ranked kNone, or when the set is empty.
  if (best.dictionary < 0) {
    // A miss everywhere: the texts of the last answer, as after a miss in
    // one dictionary.
    best.answer = last_;
    best.answer.found = false;
    best.answer.match = MatchKind::kNone;
  } else {
    last_ = best.answer;
    // Kept without suggestions, so a later miss does not show this word's.
    last_.suggestions.clear();
  }
  best.answer.suggestions.clear();
  // Suggest's error is dropped; whatever was merged before a failure is still shown.
  if (!IsAnswer(best.answer.match) && suggestionCount > 0) {
    std::string error;
    Suggest(word, suggestionCount, &best.answer.suggestions, &error);
  }
  return best;
}

bool LexiconSet::Suggest(std::string_view word, size_t count,
                         std::vector<std::string>* out, std::string* error) {
  out->clear();
  std::vector<std::vector<std::string>> lists(members_.size());
  bool ok = true;
  for (size_t i = 0; i < members_.size(); ++i) {
    if (!members_[i]->lexicon.Suggest(word, count, &lists[i], error))
      ok = false;
  }
  // A word given once, whatever the case of its A-Z: the earlier
  // dictionary's spelling.
  std::set<std::string> given;
  auto folded = [](std::string w) {
    for (char& c : w)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return w;
  };
  // The same rank of each list in turn: lists {a, b} and {B, c} with count 3 give a, B, c, since b
  // folds to the b already given.
  for (size_t rank = 0; out->size() < count; ++rank) {
    bool any = false;
    for (const std::vector<std::string>& list : lists) {
      if (rank >= list.size()) continue;
      any = true;
      if (out->size() < count && given.insert(folded(list[rank])).second)
        out->push_back(list[rank]);
    }
    // Every list is used up, so fewer than count may be given.
    if (!any) break;
  }
  return ok;
}

bool LexiconSet::PrepareSuggestions(std::string* failed, std::string* error) {
  // The first failure stops the loop; members before it stay prepared.
  for (const std::unique_ptr<Member>& m : members_) {
    if (!m->lexicon.PrepareSuggestions(error)) {
      *failed = m->path;
      return false;
    }
  }
  return true;
}

std::vector<std::string> DefaultDictionaryPaths() {
  return FindDefaultDictionaries(LEXORA_INSTALLED_DICT);
}

}  // namespace lexora::tools

#include "importer/dictionary_builder.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "format/part_of_speech.h"
#include "format/format.h"
#include "importer/inflections.h"

namespace lexora::wordnet {

namespace {

// Part-of-speech markers of the entry text: n. v. adj. adv.
constexpr unsigned char kMarker[kPartsOfSpeech] = {1, 2, 17, 18};
constexpr char kEllipsis = static_cast<char>(DICT_TEXT_ELLIPSIS);
constexpr char kPhonetic = static_cast<char>(DICT_TEXT_PHONETIC);
constexpr size_t kNoCap = static_cast<size_t>(DICT_MAX_ENTRY_CONTENT);
// A host shows at most this much of the explanation; the entry holds no
// more, and the complete text goes to the extended text.
constexpr size_t kVisibleExplanation = 255;
// A first sense is cut rather than left out when this much of it fits.
constexpr size_t kShortestCut = 8;
// What every group shows of its first sense before any first sense is
// shown whole.
constexpr size_t kStarter = 32;
// How many senses of a word its extended text holds first.
constexpr size_t kLeadingSenses = 3;
// The longest ending the dictionary object's suffix rules replace.
constexpr size_t kLongestEnding = 7;
// A letter section with less room than this takes no more texts.
constexpr size_t kShortText = 32;

struct Group {
  PartOfSpeech pos;
  // The marker shown, when not the one of pos: the everyday words' pron.,
  // prep., aux. ... (pos then tells which WordNet part of speech a form
  // of the word would point at).
  unsigned char marker = 0;
  // How many of the senses, at the front, are an everyday word's own;
  // WordNet's senses of the part of speech follow them in the same group.
  size_t everydaySenses = 0;
  // What the group is of another word ("past tense of see"); empty for a
  // word's own senses.
  std::string lead;
  bool also = false;  // shown as "also: " + lead
  std::vector<std::string> senses;  // one line each, no control bytes
  std::vector<std::vector<std::string>> examples;
  std::vector<std::vector<std::string>> synonyms;
  long weight = 0;  // sense count of the part of speech
  long base = -1;   // the draft of the other word
  // Whether each sense's synset writes the word in lower case (only
  // WordNet's senses; empty for the everyday words').
  std::vector<bool> lowerCase;
};

unsigned char MarkerOf(const Group& g) {
  return g.marker != 0 ? g.marker : kMarker[g.pos];
}

// What an extended text holds: the first `senses` senses in the draft's
// order of importance, with synonyms or not, the first `examples` of them
// with their examples.
struct TextLevel {
  size_t senses = 0;
  bool synonyms = false;
  size_t examples = 0;
};

struct Fitted {
  std::string text;
  bool complete = true;  // every sense shown whole
  std::vector<size_t> take;
  std::vector<bool> cut;
};

struct Draft {
  std::string head;
  std::string phonetic;
  std::vector<Group> groups;
  bool lemma = false;
  bool everyday = false;   // from the core English source
  bool irregular = false;  // a form from the exception lists
  long spoken = 0;     // occurrences in the frequency list
  long frequency = 0;  // sense counts (of the base word, for a form)
  long uses = 0;       // occurrences in the example sentences
  // The senses in their order of importance: (group, sense).
  std::vector<std::pair<size_t, size_t>> order;
  size_t leadingSenses = 0;  // of them, the word's own first three
  size_t readingFirsts = 0;  // and then the first sense of each reading
  size_t formSenses = 0;     // of which and then the readings' first three
  Fitted fitted;             // the explanation at full room
  // The extended text: its own, or another entry's of the same letter.
  bool linked = false;
  TextLevel level;
  std::string extended;
  long shares = -1;  // the draft whose text this one shares
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Entry texts use bytes below 32 and ';' as separators: neither may
// appear inside a sense.
std::string Clean(const std::string& s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32) c = ' ';
    if (c == ';') c = ',';
    out += c;
  }
  return out;
}

// At most the first n bytes of t, ended at a word boundary; only a first
// word longer than n is cut inside.
std::string CutAtWord(const std::string& t, size_t n) {
  if (n >= t.size()) return t;
  if (t[n] != ' ') {
    const size_t space = t.rfind(' ', n);
    if (space != std::string::npos && space > 0) n = space;
  }
  std::string s = t.substr(0, n);
  while (!s.empty() && (s.back() == ' ' || s.back() == ',')) s.pop_back();
  return s;
}

constexpr size_t kNoCut = static_cast<size_t>(-1);

// One sense group: its marker, what it is of another word, then take of
// its senses (numbered when the group has several), the first cut to cut
// bytes unless cut is kNoCut. An ellipsis tells that senses were left out
// or cut, here or (moreAfter) in groups that are not shown. A group with
// nothing to show is left out whole.
std::string RenderGroup(const Group& g, bool leadShown, size_t take,
                        size_t cut, bool moreAfter) {
  const bool lead = leadShown && !g.lead.empty();
  if (take == 0 && !lead) return "";
  std::string s(1, static_cast<char>(MarkerOf(g)));
  if (lead) {
    if (g.also) s += "also: ";
    s += g.lead;
    if (take > 0) s += ": ";
  }
  const bool numbered = g.senses.size() > 1;
  for (size_t i = 0; i < take; ++i) {
    if (i > 0) s += ' ';
    if (numbered) s += std::to_string(i + 1) + ". ";
    if (i == 0 && cut != kNoCut)
      s += CutAtWord(g.senses[0], cut) + kEllipsis;
    else
      s += g.senses[i];
  }
  const bool cutHere = take > 0 && cut != kNoCut;
  if (!cutHere && (take < g.senses.size() || moreAfter))
    s += std::string(" ") + kEllipsis;
  return s;
}

// What a host shows of sense groups: each marker becomes its abbreviation
// and the group ends with ';'; an ellipsis byte becomes "...".
size_t VisibleLength(const std::string& groups) {
  size_t n = 0;
  for (char c : groups) {
    unsigned char u = static_cast<unsigned char>(c);
    if (IsPartOfSpeechMarker(u)) {
      n += std::char_traits<char>::length(PartOfSpeechAbbreviation(u)) + 1;
    } else {
      n += c == kEllipsis ? 3 : 1;
    }
  }
  return n;
}

// The sense groups in at most budget bytes that a host shows in at most
// visible bytes: what each group is of another word first, then the first
// senses of every group, then second senses, and so on, each group in its
// own place. A group that gets no room is left out, and the ellipsis of
// the group before it tells that more exists.
Fitted FitGroups(const std::vector<Group>& groups, size_t budget,
                 size_t visible) {
  const size_t n = groups.size();
  std::vector<size_t> take(n, 0), cut(n, kNoCut);
  std::vector<bool> closed(n, false), leadShown(n, true);
  auto render = [&]() {
    size_t last = n;
    bool hidden = false;
    for (size_t g = 0; g < n; ++g) {
      const bool shown = take[g] > 0 || (leadShown[g] && !groups[g].lead.empty());
      if (shown) last = g;
      else if (!groups[g].senses.empty()) hidden = true;
    }
    std::string s;
    for (size_t g = 0; g < n; ++g)
      s += RenderGroup(groups[g], leadShown[g], take[g], cut[g],
                       g == last && hidden);
    return s;
  };
  auto over = [&](const std::string& t) {
    size_t raw = t.size() > budget ? t.size() - budget : 0;
    size_t shown = VisibleLength(t);
    return std::max(raw, shown > visible ? shown - visible : 0);
  };
  Fitted f;
  f.complete = false;
  auto nothing = [&]() {
    // Nothing fits: the first marker alone, with an ellipsis if there is
    // room for it.
    f.text = std::string(1, static_cast<char>(MarkerOf(groups[0]))) + kEllipsis;
    if (over(f.text) > 0) f.text.pop_back();
    f.take.assign(n, 0);
    f.cut.assign(n, false);
    return f;
  };
  std::string text = render();
  // What the groups are of other words comes first; the last of them give
  // way when not all fit.
  for (size_t g = n; g-- > 0 && over(text) > 0;) {
    if (groups[g].lead.empty()) continue;
    leadShown[g] = false;
    closed[g] = true;
    text = render();
  }
  if (over(text) > 0) return nothing();
  // Round 0: the start of every group's first sense, then each first
  // sense whole, where the room allows (what groups are of other words
  // first); a first sense that stays cut takes no more senses.
  auto tryCut = [&](size_t g, size_t lo, size_t hi) {
    // The longest cut in [lo, hi] that fits; false when lo does not.
    cut[g] = lo;
    std::string tried = render();
    if (over(tried) > 0) return false;
    text = std::move(tried);
    while (hi > lo) {
      size_t mid = lo + (hi - lo + 1) / 2;
      cut[g] = mid;
      tried = render();
      if (over(tried) == 0) {
        lo = mid;
        text = std::move(tried);
      } else {
        hi = mid - 1;
      }
    }
    cut[g] = lo;
    return true;
  };
  for (size_t g = 0; g < n; ++g) {
    if (closed[g] || groups[g].senses.empty()) continue;
    const size_t length = groups[g].senses[0].size();
    take[g] = 1;
    cut[g] = length <= kStarter ? kNoCut : kStarter;
    std::string tried = render();
    if (over(tried) == 0) {
      text = std::move(tried);
      continue;
    }
    if (length > kShortestCut &&
        tryCut(g, kShortestCut, std::min(length, kStarter) - 1))
      continue;
    take[g] = 0;
    cut[g] = kNoCut;
    closed[g] = true;
    text = render();
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t g = 0; g < n; ++g) {
      if (groups[g].lead.empty() != (pass == 1)) continue;
      if (take[g] == 0 || cut[g] == kNoCut) continue;
      const size_t was = cut[g];
      cut[g] = kNoCut;
      std::string tried = render();
      if (over(tried) == 0) {
        text = std::move(tried);
        continue;
      }
      tryCut(g, was, groups[g].senses[0].size() - 1);
      closed[g] = true;
    }
  }
  size_t most = 0;
  for (const Group& g : groups) most = std::max(most, g.senses.size());
  for (size_t round = 1; round < most; ++round) {
    for (size_t g = 0; g < n; ++g) {
      if (closed[g] || round >= groups[g].senses.size()) continue;
      ++take[g];
      std::string tried = render();
      if (over(tried) == 0) {
        text = std::move(tried);
        continue;
      }
      closed[g] = true;
      --take[g];
    }
  }
  text = render();
  if (text.empty()) return nothing();
  f.text = std::move(text);
  f.complete = true;
  f.take = take;
  f.cut.resize(n);
  for (size_t g = 0; g < n; ++g) {
    f.cut[g] = cut[g] != kNoCut;
    if (take[g] < groups[g].senses.size() || cut[g] != kNoCut ||
        (!groups[g].lead.empty() && !leadShown[g]))
      f.complete = false;
  }
  return f;
}

// Room for the sense groups in an entry: what its content holds less the
// head word, the link to an extended text and the phonetic text.
size_t GroupRoom(const Draft& d, bool withPhonetic) {
  size_t room = DICT_MAX_ENTRY_CONTENT - 1 - d.head.size() - DICT_LINK_SIZE;
  if (withPhonetic && !d.phonetic.empty())
    room -= std::min(room, d.phonetic.size() + 1);
  return room;
}

// The entry text within a cap on the sense groups' bytes.
std::string RenderEntryText(const Draft& d, size_t cap, bool withPhonetic) {
  std::string phonetic;
  if (withPhonetic && !d.phonetic.empty()) phonetic = kPhonetic + d.phonetic;
  if (cap >= kNoCap && withPhonetic) return phonetic + d.fitted.text;
  return phonetic + FitGroups(d.groups, std::min(GroupRoom(d, withPhonetic), cap),
                              kVisibleExplanation).text;
}

size_t EntrySize(const Draft& d, const std::string& text) {
  size_t content = 1 + d.head.size() + (d.linked ? DICT_LINK_SIZE : 0) +
                   text.size();
  return content + (content < DICT_LONG_LENGTH ? 1 : 2);
}

// The extended text at a level: the senses chosen, one line each under
// their part of speech (and what the group is of another word), with their
// synonyms and examples as the level says. Lines that would pass the
// limit are left out.
std::string ExtendedText(const Draft& d, const TextLevel& level) {
  const size_t n = d.groups.size();
  std::vector<std::vector<char>> chosen(n);
  for (size_t g = 0; g < n; ++g) chosen[g].assign(d.groups[g].senses.size(), 0);
  for (size_t k = 0; k < level.senses && k < d.order.size(); ++k)
    chosen[d.order[k].first][d.order[k].second] = k < level.examples ? 2 : 1;
  std::string text;
  for (size_t g = 0; g < n; ++g) {
    const Group& group = d.groups[g];
    // The group's header: its part of speech and what it is of another
    // word. A reading of another word keeps its header even without a
    // sense, so that the text says what the word is a form of.
    std::string part = std::string(text.empty() ? "" : "\n") +
                       PartOfSpeechAbbreviation(MarkerOf(group));
    if (!group.lead.empty())
      part += std::string(" ") + (group.also ? "also: " : "") + group.lead;
    bool lines = !group.lead.empty();
    for (size_t i = 0; i < group.senses.size(); ++i) {
      if (chosen[g][i] == 0) continue;
      std::string line = "\n" + std::to_string(i + 1) + ". " + group.senses[i];
      if (level.synonyms && !group.synonyms[i].empty()) {
        line += " (synonyms: ";
        for (size_t s = 0; s < group.synonyms[i].size(); ++s)
          line += (s == 0 ? "" : ", ") + group.synonyms[i][s];
        line += ")";
      }
      if (chosen[g][i] == 2) {
        const std::vector<std::string>& ex = group.examples[i];
        for (size_t e = 0; e < ex.size(); ++e)
          line += (e == 0 ? " (\"" : "; \"") + ex[e] + "\"" +
                  (e + 1 == ex.size() ? ")" : "");
      }
      if (text.size() + part.size() + line.size() > DICT_MAX_EXTENDED) {
        if (lines) text += part;  // a header without a line is no use
        return text;
      }
      part += line;
      lines = true;
    }
    if (lines && text.size() + part.size() <= DICT_MAX_EXTENDED) text += part;
  }
  return text;
}

std::string KeyOf(const std::string& head) {
  WordKey k = MakeWordKey(head.data(), head.size());
  return std::string(reinterpret_cast<const char*>(k.c), 4);
}

int LetterOf(const std::string& head) {
  if (head.empty()) return -1;
  char c = Lower(head.substr(0, 1))[0];
  return c >= 'a' && c <= 'z' ? c - 'a' : -1;
}

// The extended texts of one letter: identical texts are stored once.
class LetterSection {
 public:
  explicit LetterSection(size_t room = 0) : room_(room) {}
  // Replaces the text from (empty: none) with to; false, with nothing
  // changed, when to does not fit.
  bool Replace(const std::string& from, const std::string& to) {
    if (from == to) return true;
    size_t freed = 0;
    if (!from.empty()) {
      auto it = count_.find(from);
      if (it != count_.end() && it->second == 1) freed = from.size() + 1;
    }
    size_t added = 0;
    if (!to.empty() && count_.find(to) == count_.end()) added = to.size() + 1;
    if (used_ - freed + added > room_) return false;
    if (!from.empty()) {
      auto it = count_.find(from);
      if (it != count_.end() && --it->second == 0) count_.erase(it);
    }
    if (!to.empty()) ++count_[to];
    used_ = used_ - freed + added;
    return true;
  }
  size_t used() const { return used_; }
  bool Full(size_t least) const { return used_ + least > room_; }

 private:
  size_t room_;
  size_t used_ = 0;
  std::map<std::string, int> count_;
};

// The order of importance of a draft's senses: its own first three (in
// the order shown), the first sense of each reading of another word, the
// first three of each reading, then every other sense in the order shown.
void OrderSenses(Draft* d) {
  d->order.clear();
  std::vector<std::vector<char>> taken(d->groups.size());
  for (size_t g = 0; g < d->groups.size(); ++g)
    taken[g].assign(d->groups[g].senses.size(), 0);
  auto add = [&](size_t g, size_t i) {
    if (taken[g][i]) return;
    taken[g][i] = 1;
    d->order.push_back({g, i});
  };
  for (size_t g = 0; g < d->groups.size(); ++g)
    if (d->groups[g].lead.empty())
      for (size_t i = 0; i < d->groups[g].senses.size() &&
                         d->order.size() < kLeadingSenses; ++i)
        add(g, i);
  d->leadingSenses = d->order.size();
  for (size_t g = 0; g < d->groups.size(); ++g)
    if (!d->groups[g].lead.empty() && !d->groups[g].senses.empty()) add(g, 0);
  d->readingFirsts = d->order.size() - d->leadingSenses;
  for (size_t g = 0; g < d->groups.size(); ++g)
    if (!d->groups[g].lead.empty())
      for (size_t i = 0; i < d->groups[g].senses.size() && i < kLeadingSenses; ++i)
        add(g, i);
  d->formSenses = d->order.size() - d->leadingSenses;
  for (size_t g = 0; g < d->groups.size(); ++g)
    for (size_t i = 0; i < d->groups[g].senses.size(); ++i) add(g, i);
}

// Whether the explanation shows the first k senses of the order whole.
bool ShowsWhole(const Draft& d, size_t k) {
  if (d.fitted.take.empty()) return false;
  for (size_t j = 0; j < k && j < d.order.size(); ++j) {
    auto [g, i] = d.order[j];
    if (i >= d.fitted.take[g] || (i == 0 && d.fitted.cut[g])) return false;
  }
  return true;
}

bool HasExamples(const Draft& d) {
  for (const Group& g : d.groups)
    for (const auto& e : g.examples)
      if (!e.empty()) return true;
  return false;
}

bool HasSynonyms(const Draft& d, size_t senses) {
  for (size_t k = 0; k < senses && k < d.order.size(); ++k)
    if (!d.groups[d.order[k].first].synonyms[d.order[k].second].empty())
      return true;
  return false;
}

Group OwnGroup(const Lemma& lemma, PartOfSpeech p) {
  Group g;
  g.pos = p;
  g.weight = lemma.tagCount[p];
  for (const Sense& s : lemma.senses[p]) {
    g.senses.push_back(Clean(s.definition));
    std::vector<std::string> examples, synonyms;
    for (const std::string& e : s.examples) examples.push_back(Clean(e));
    for (const std::string& w : s.synonyms) synonyms.push_back(Clean(w));
    g.examples.push_back(std::move(examples));
    g.synonyms.push_back(std::move(synonyms));
    g.lowerCase.push_back(s.lowerCase);
  }
  return g;
}

// The groups of an everyday word, shown before any of WordNet's.
std::vector<Group> EverydayGroups(const CoreEntry& e) {
  std::vector<Group> groups;
  for (const CoreGroup& c : e.groups) {
    Group g;
    g.marker = c.marker;
    for (int p = 0; p < kPartsOfSpeech; ++p)
      if (kMarker[p] == c.marker) g.marker = 0;  // n. v. adj. adv.
    // The WordNet part of speech nearest to the marker.
    switch (c.marker) {
      case 2: case 5: case 6: case 11: g.pos = kVerb; break;  // v. vi. vt. aux.
      case 3: case 10: case 17: g.pos = kAdjective; break;    // a. art. adj.
      case 4: case 9: case 13: case 14: case 18:             // ad. int. conj. prep. adv.
        g.pos = kAdverb;
        break;
      default: g.pos = kNoun; break;
    }
    for (const std::string& sense : c.senses) {
      g.senses.push_back(Clean(sense));
      g.examples.emplace_back();
      g.synonyms.emplace_back();
      g.lowerCase.push_back(true);
    }
    g.everydaySenses = g.senses.size();
    groups.push_back(std::move(g));
  }
  return groups;
}

// Whether an everyday word's own senses name the word in quotes.
bool NamesWord(const Draft& d, const std::string& word) {
  const std::string quoted = "\"" + word + "\"";
  for (const Group& g : d.groups)
    for (size_t i = 0; i < g.everydaySenses; ++i)
      if (g.senses[i].find(quoted) != std::string::npos) return true;
  return false;
}

bool HasCapital(const std::string& s) {
  for (char c : s)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}

// What a form is of one base word.
struct Reading {
  PartOfSpeech pos;
  std::string description;  // "past tense of"
  size_t base;              // index of the base word's draft
  bool irregular;
  long weight = 0;          // the base word's sense count of pos
};

// The group of a reading: the base word's WordNet senses of the part of
// speech the form implies, led by what the form is of it. Where the base
// word is written in the case of the form in some senses, only those: the
// plural "does" reads the deer "doe", not "DOE" ("ashkenazim" reads
// "Ashkenazi", which has no other). False when the base word has no such
// senses: then the form is no such form.
bool ReadingGroup(const Reading& r, const Draft& base, const std::string& form,
                  Group* out) {
  const Group* own = nullptr;
  for (const Group& g : base.groups)
    if (g.lead.empty() && g.marker == 0 && g.pos == r.pos) {
      own = &g;
      break;
    }
  if (own == nullptr) return false;
  // WordNet's senses: those after the everyday word's own.
  const size_t from = own->everydaySenses;
  bool lower = !HasCapital(form);
  if (lower && std::find(own->lowerCase.begin() + static_cast<long>(from),
                         own->lowerCase.end(), true) == own->lowerCase.end())
    lower = false;
  Group g;
  g.pos = r.pos;
  for (size_t i = from; i < own->senses.size(); ++i) {
    if (lower && !own->lowerCase[i]) continue;
    g.senses.push_back(own->senses[i]);
    g.examples.push_back(own->examples[i]);
    g.synonyms.push_back(own->synonyms[i]);
    g.lowerCase.push_back(own->lowerCase[i]);
  }
  if (g.senses.empty()) return false;
  g.lead = r.description + " " + base.head;
  g.weight = r.weight;
  g.base = static_cast<long>(r.base);
  *out = std::move(g);
  return true;
}

bool MoreUsed(const Draft& a, const Draft& b) {
  if (a.spoken != b.spoken) return a.spoken > b.spoken;
  if (a.frequency != b.frequency) return a.frequency > b.frequency;
  return a.uses > b.uses;
}

// Words that count as used: met about once in a million words of the
// frequency list, named by the sense counts, or met a few times in the
// example sentences.
constexpr long kUsedInExamples = 3;
constexpr long kUsedSpoken = 50;
// The commonest words: about the 5,000 most used of the frequency list.
constexpr long kCommonSpoken = 400;
constexpr size_t kCommonSenses = 5;
constexpr long kCommonSynonyms = 5000;
bool Used(const Draft& d) {
  return d.spoken >= kUsedSpoken || d.frequency > 0 || d.uses >= kUsedInExamples;
}

// How often each word (lower case, letters only) occurs in the example
// sentences, each sentence counted once.
std::map<std::string, long> ExampleWordCounts(const WordNetData& data) {
  std::set<std::string> sentences;
  for (const Lemma& l : data.lemmas)
    for (const std::vector<Sense>& senses : l.senses)
      for (const Sense& s : senses)
        for (const std::string& e : s.examples) sentences.insert(e);
  std::map<std::string, long> counts;
  for (const std::string& e : sentences) {
    std::string word;
    for (size_t i = 0; i <= e.size(); ++i) {
      const char c = i < e.size() ? e[i] : ' ';
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      } else if (c == '\'' && !word.empty() && i + 1 < e.size() &&
                 ((e[i + 1] >= 'a' && e[i + 1] <= 'z') ||
                  (e[i + 1] >= 'A' && e[i + 1] <= 'Z'))) {
        // A word with an apostrophe (don't, it's) is no word of the list.
        word.clear();
        while (i + 1 < e.size() && ((e[i + 1] >= 'a' && e[i + 1] <= 'z') ||
                                    (e[i + 1] >= 'A' && e[i + 1] <= 'Z')))
          ++i;
      } else {
        if (!word.empty()) ++counts[word];
        word.clear();
      }
    }
  }
  return counts;
}

SoundOf SoundFor(PartOfSpeech p) {
  switch (p) {
    case kNoun: return SoundOf::kNoun;
    case kVerb: return SoundOf::kVerb;
    case kAdjective: return SoundOf::kAdjective;
    case kAdverb: return SoundOf::kAdverb;
  }
  return SoundOf::kAny;
}

// The steps of building the entries, in the order BuildEntries runs them.
// Each step reads what the steps before it made.
class EntryBuilder {
 public:
  EntryBuilder(const WordNetData& data, const Pronunciations& phonetics,
               const BuildOptions& options, BuildReport* report)
      : data_(data), phonetics_(phonetics), options_(options), report_(report) {}

  void AddLemmas();
  void GatherReadings();
  void AttachReadingsToLemmas();
  void FitLemmas();
  bool ChooseFormEntries(RuleCheck* rules, std::vector<CheckedForm>* reduced,
                         std::string* error);
  void AddFormEntries();
  void FitForms();
  void AssignExtendedTexts();
  bool FitBlocks(std::string* error);
  void Emit(std::vector<WriterEntry>* out);

 private:
  std::vector<size_t> ResolveBase(const std::string& base, PartOfSpeech pos) const;
  void AddReading(const std::string& form, Reading r);
  bool ShowsFirstSense(const std::string& form, const Reading& r) const;
  bool RuleAnswerRight(const std::string& form, const std::string& answer) const;

  // The extended-text stages, each over the words most used first.
  bool Raise(size_t i, const TextLevel& level);
  bool ShareBaseText(Draft& d, size_t senses);
  void TextsForCommonWords();
  void TextsForLeadingSenses();
  void TextsForReadingFirsts();
  void TextsForReadings();
  void TextsWithSynonyms();
  void TextsWithEverySense();
  void TextsWithExamples();

  bool FitKey(const std::string& key, const std::vector<size_t>& members,
              std::string* error);

  const WordNetData& data_;
  const Pronunciations& phonetics_;
  const BuildOptions& options_;
  BuildReport* report_;

  std::vector<Draft> drafts_;
  std::vector<const Lemma*> lemmaOf_;        // null for forms
  std::map<std::string, size_t> byHead_;     // lower case -> draft
  size_t lemmaCount_ = 0;
  // Irregular forms by lower-case form.
  std::map<std::string, std::vector<const IrregularForm*>> irregularOf_;
  std::map<std::string, std::string> spelling_;  // lower form -> as written
  std::map<std::string, std::vector<Reading>> readings_;  // lower form
  std::set<std::string> entered_;  // forms that get an entry, lower case
  std::vector<LetterSection> sections_;
  std::vector<size_t> byUse_;      // drafts with a letter, most used first
  std::vector<std::string> texts_;  // the entry texts, in draft order
};

void EntryBuilder::AddLemmas() {
  const std::map<std::string, long> exampleCounts = ExampleWordCounts(data_);
  // Room for the lemmas and the forms that get an entry, so that drafts
  // are not moved as the list grows.
  const size_t everyday = options_.everyday ? 2 * options_.everyday->size() : 0;
  drafts_.reserve(everyday + data_.lemmas.size() + data_.irregular.size() +
                  data_.lemmas.size() / 16);
  lemmaOf_.reserve(drafts_.capacity());
  // The everyday words first; a head word with an apostrophe is entered
  // with the typographic one too (code page 1252: byte 0x92).
  std::map<std::string, size_t> everydayHead;  // as written -> draft
  if (options_.everyday != nullptr)
    for (const CoreEntry& e : *options_.everyday) {
      if (e.head.size() > options_.maxTitle) {
        report_->tooLong.push_back(e.head);
        continue;
      }
      Draft d;
      d.head = e.head;
      d.lemma = true;
      d.everyday = true;
      d.phonetic = e.phonetic;
      d.groups = EverydayGroups(e);
      auto uses = exampleCounts.find(Lower(e.head));
      if (uses != exampleCounts.end()) d.uses = uses->second;
      std::string typographic = d.head;
      for (char& c : typographic)
        if (c == '\'') c = '\x92';
      for (const std::string& head : {d.head, typographic}) {
        if (everydayHead.count(head)) continue;  // no apostrophe in it
        everydayHead.emplace(head, drafts_.size());
        byHead_.emplace(Lower(head), drafts_.size());
        drafts_.push_back(d);
        drafts_.back().head = head;
        lemmaOf_.push_back(nullptr);
      }
    }
  for (const Lemma& lemma : data_.lemmas) {
    // A head word that a host's title would show cut is left out: a reader
    // would take the cut title for the word.
    if (lemma.word.size() > options_.maxTitle) {
      report_->tooLong.push_back(lemma.word);
      continue;
    }
    // WordNet's senses of an everyday word follow its own.
    auto same = everydayHead.find(lemma.word);
    if (same != everydayHead.end()) {
      Draft& d = drafts_[same->second];
      int order[kPartsOfSpeech] = {kNoun, kVerb, kAdjective, kAdverb};
      std::stable_sort(order, order + kPartsOfSpeech, [&](int a, int b) {
        return lemma.tagCount[a] > lemma.tagCount[b];
      });
      // A part of speech the everyday word has too takes WordNet's senses
      // into the same group, after its own: be "v.1. to exist … 3. have
      // the quality of being".
      for (int p : order) {
        if (lemma.senses[p].empty()) continue;
        Group wordnet = OwnGroup(lemma, static_cast<PartOfSpeech>(p));
        Group* mine = nullptr;
        for (Group& g : d.groups)
          if (g.marker == 0 && g.pos == p && g.everydaySenses == g.senses.size())
            mine = &g;
        if (mine == nullptr) {
          d.groups.push_back(std::move(wordnet));
          continue;
        }
        auto append = [](auto& to, auto& from) {
          to.insert(to.end(), from.begin(), from.end());
        };
        append(mine->senses, wordnet.senses);
        append(mine->examples, wordnet.examples);
        append(mine->synonyms, wordnet.synonyms);
        append(mine->lowerCase, wordnet.lowerCase);
        mine->weight = wordnet.weight;
      }
      d.frequency = lemma.TotalTagCount();
      lemmaOf_[same->second] = &lemma;
      continue;
    }
    Draft d;
    d.head = lemma.word;
    d.lemma = true;
    d.frequency = lemma.TotalTagCount();
    auto uses = exampleCounts.find(Lower(lemma.word));
    if (uses != exampleCounts.end()) d.uses = uses->second;
    int order[kPartsOfSpeech] = {kNoun, kVerb, kAdjective, kAdverb};
    std::stable_sort(order, order + kPartsOfSpeech, [&](int a, int b) {
      return lemma.tagCount[a] > lemma.tagCount[b];
    });
    for (int p : order)
      if (!lemma.senses[p].empty())
        d.groups.push_back(OwnGroup(lemma, static_cast<PartOfSpeech>(p)));
    if (d.groups.empty()) continue;
    byHead_.emplace(Lower(d.head), drafts_.size());
    drafts_.push_back(std::move(d));
    lemmaOf_.push_back(&lemma);
  }
  report_->everydayEntries = everydayHead.size();
  report_->lemmaEntries = drafts_.size() - everydayHead.size();
  lemmaCount_ = drafts_.size();
}

// The drafts of a base word as the data holds it: a base that is no lemma
// but itself an irregular form of one stands for that one.
std::vector<size_t> EntryBuilder::ResolveBase(const std::string& base,
                                              PartOfSpeech pos) const {
  std::vector<size_t> found;
  auto it = byHead_.find(Lower(base));
  if (it != byHead_.end()) {
    found.push_back(it->second);
    return found;
  }
  auto chain = irregularOf_.find(Lower(base));
  if (chain == irregularOf_.end()) return found;
  for (const IrregularForm* f : chain->second) {
    if (f->pos != pos) continue;
    for (const std::string& b : f->bases) {
      auto held = byHead_.find(Lower(b));
      if (held != byHead_.end() &&
          std::find(found.begin(), found.end(), held->second) == found.end())
        found.push_back(held->second);
    }
  }
  return found;
}

// Records what a form is of a base word, where it is right: the base word
// has WordNet senses of the part of speech the form implies, in the case of
// the form; and a regular comparative or superlative is no reading of a
// word that is itself a noun or a verb (liver, matter, offer; the
// exception lists' better, worse stay).
void EntryBuilder::AddReading(const std::string& form, Reading r) {
  if (Lower(form) == Lower(drafts_[r.base].head)) return;
  Group group;
  if (!ReadingGroup(r, drafts_[r.base], form, &group)) return;
  if (!r.irregular && (r.pos == kAdjective || r.pos == kAdverb)) {
    auto self = byHead_.find(Lower(form));
    if (self != byHead_.end()) {
      const Lemma* lemma = lemmaOf_[self->second];
      if (drafts_[self->second].everyday ||
          (lemma != nullptr &&
           (!lemma->senses[kNoun].empty() || !lemma->senses[kVerb].empty())))
        return;
    }
  }
  // How much the reading weighs against the word's own senses: an
  // irregular form by its base word's use (saw: see), a regular one by the
  // use of the base word's part of speech (evening: the verb even).
  const Lemma* base = lemmaOf_[r.base];
  r.weight = r.irregular || base == nullptr ? drafts_[r.base].frequency
                                            : base->tagCount[r.pos];
  std::vector<Reading>& list = readings_[Lower(form)];
  spelling_.emplace(Lower(form), form);
  for (const Reading& have : list)
    if (have.pos == r.pos && have.base == r.base) return;
  list.push_back(r);
}

// What each form is of which base words: the irregular forms of the
// exception lists, then the regular forms of every one-word lemma.
void EntryBuilder::GatherReadings() {
  std::map<std::string, std::vector<std::string>> verbForms;  // base -> forms
  for (const IrregularForm& f : data_.irregular) {
    if (f.pos == kVerb)
      for (const std::string& b : f.bases) verbForms[b].push_back(f.form);
    irregularOf_[Lower(f.form)].push_back(&f);
  }
  // Which kinds of form of a base the exception lists give: the regular
  // spelling of those is no form.
  std::set<std::pair<std::string, int>> irregularKinds;  // (base, kind)
  for (const IrregularForm& f : data_.irregular) {
    Inflection kind = Inflection::kPlural;
    if (f.pos == kVerb) kind = IrregularVerbKind(f.form);
    if (f.pos == kAdjective || f.pos == kAdverb)
      kind = EndsWith(f.form, "st") ? Inflection::kSuperlative
                                     : Inflection::kComparative;
    for (const std::string& b : f.bases)
      irregularKinds.insert({Lower(b), static_cast<int>(kind)});
    bool any = false;
    for (const std::string& b : f.bases) {
      for (size_t base : ResolveBase(b, f.pos)) {
        any = true;
        AddReading(f.form, {f.pos, DescribeIrregular(f.pos, f.form, verbForms[b]),
                            base, true});
      }
    }
    if (!any && !byHead_.count(Lower(f.form))) ++report_->formsWithoutBase;
  }
  if (!options_.regularForms) return;
  auto isWord = [&](const std::string& w) { return phonetics_.Knows(w); };
  for (size_t i = 0; i < lemmaCount_; ++i) {
    if (lemmaOf_[i] == nullptr) continue;
    const Lemma& lemma = *lemmaOf_[i];
    for (int p = 0; p < kPartsOfSpeech; ++p) {
      if (lemma.senses[p].empty()) continue;
      for (const RegularForm& r :
           RegularForms(lemma.word, static_cast<PartOfSpeech>(p), isWord)) {
        if (irregularKinds.count({Lower(lemma.word), static_cast<int>(r.kind)}))
          continue;
        AddReading(r.form, {static_cast<PartOfSpeech>(p),
                            DescribeInflection(r.kind), i, false});
      }
    }
  }
}

// Lemmas that are forms too show both readings, the most used first, so
// that "saw" leads with "past tense of see"; a reading after the word's
// own senses is an "also".
// An everyday word whose own senses name the base word ("does": the form
// of "do") takes no reading of it; other readings follow its own senses
// ("used": also past tense of use). A lemma in other capitals than the
// form (Ate, LED, Mars) takes none; the form gets an entry of its own
// before it (ate, led, mars).
void EntryBuilder::AttachReadingsToLemmas() {
  for (const auto& [form, list] : readings_) {
    auto head = byHead_.find(form);
    if (head == byHead_.end()) continue;
    Draft& d = drafts_[head->second];
    if (!d.everyday && d.head != spelling_[form]) {
      entered_.insert(form);
      continue;
    }
    bool attached = false;
    for (const Reading& r : list) {
      if (d.everyday && NamesWord(d, drafts_[r.base].head)) continue;
      Group g;
      ReadingGroup(r, drafts_[r.base], spelling_[form], &g);
      g.also = d.everyday;
      d.groups.push_back(std::move(g));
      attached = true;
    }
    if (attached) ++report_->alsoReadings;
  }
  for (size_t i = 0; i < lemmaCount_; ++i) {
    Draft& d = drafts_[i];
    if (d.everyday) continue;
    bool readingsToo = false;
    for (const Group& g : d.groups) readingsToo |= !g.lead.empty();
    if (!readingsToo) continue;
    std::stable_sort(d.groups.begin(), d.groups.end(), [&](const Group& a, const Group& b) {
      long wa = a.lead.empty() ? d.frequency : a.weight;
      long wb = b.lead.empty() ? d.frequency : b.weight;
      return wa > wb;
    });
    for (size_t g = 1; g < d.groups.size(); ++g)
      d.groups[g].also = !d.groups[g].lead.empty();
  }
}

void EntryBuilder::FitLemmas() {
  for (size_t i = 0; i < lemmaCount_; ++i) {
    Draft& d = drafts_[i];
    if (!d.everyday || d.phonetic.empty())
      d.phonetic = phonetics_.Find(d.head, options_.maxPhonetic, SoundFor(d.groups[0].pos));
    d.fitted = FitGroups(d.groups, GroupRoom(d, true), kVisibleExplanation);
  }
}

// Where a look-up that lands on a base word shows the reading's part of
// speech: the base word's explanation must show the first sense the
// reading reads whole (for "gods" the second sense of "god": the first is
// written "God").
bool EntryBuilder::ShowsFirstSense(const std::string& form, const Reading& r) const {
  const Draft& base = drafts_[r.base];
  size_t chosen = base.groups.size();
  for (size_t g = 0; g < base.groups.size(); ++g)
    if (base.groups[g].lead.empty() && base.groups[g].marker == 0 &&
        base.groups[g].pos == r.pos && !base.groups[g].senses.empty()) {
      chosen = g;
      break;
    }
  if (chosen == base.groups.size() || base.fitted.take.empty()) return false;
  Group reading;
  if (!ReadingGroup(r, base, form, &reading)) return false;
  const Group& own = base.groups[chosen];
  size_t first = 0;
  while (first < own.senses.size() && own.senses[first] != reading.senses[0]) ++first;
  return base.fitted.take[chosen] > first && !(first == 0 && base.fitted.cut[chosen]);
}

// Whether the suffix rules' answer for a form is right: its one base word
// (a form of several needs an entry of its own), showing the sense.
bool EntryBuilder::RuleAnswerRight(const std::string& form,
                                   const std::string& answer) const {
  bool right = !answer.empty();
  for (const Reading& r : readings_.at(form))
    right = right && Lower(drafts_[r.base].head) == Lower(answer) &&
            ShowsFirstSense(spelling_.at(form), r);
  return right;
}

// Forms that are no lemma get an entry where the look-up through the
// suffix rules lands on a wrong base word or none. Entries added change
// where other forms land, so the check runs again on the new set of head
// words until nothing changes. Without rules every irregular form gets an
// entry and regular forms none.
bool EntryBuilder::ChooseFormEntries(RuleCheck* rules,
                                     std::vector<CheckedForm>* reduced,
                                     std::string* error) {
  std::vector<std::string> candidates;
  for (const auto& [form, list] : readings_)
    if (!byHead_.count(form)) candidates.push_back(form);
  if (rules == nullptr) {
    for (const std::string& form : candidates)
      for (const Reading& r : readings_[form])
        if (r.irregular) entered_.insert(form);
    return true;
  }
  std::vector<std::string> heads;
  for (size_t i = 0; i < lemmaCount_; ++i) heads.push_back(drafts_[i].head);
  std::vector<std::string> pending = candidates, answers, check = candidates;
  report_->formsChecked = candidates.size();
  while (!check.empty()) {
    ++report_->ruleRounds;
    if (!rules->Run(heads, check, &answers, error)) return false;
    std::set<std::string> added;  // lower case
    for (size_t i = 0; i < check.size(); ++i) {
      if (RuleAnswerRight(check[i], answers[i])) continue;
      entered_.insert(check[i]);
      heads.push_back(spelling_[check[i]]);
      added.insert(check[i]);
    }
    std::vector<std::string> still;
    for (const std::string& f : pending)
      if (!added.count(f)) still.push_back(f);
    pending = std::move(still);
    // A new head word changes where a form lands only when the rules can
    // reduce the form to it: the rules replace an ending of at most
    // kLongestEnding bytes with a shorter one, so such a head word is
    // shorter than the form and shares all of it but that ending. The
    // check of the written file catches any other change.
    check.clear();
    for (const std::string& f : pending) {
      const std::string stem = f.substr(0, f.size() > kLongestEnding
                                               ? f.size() - kLongestEnding : 0);
      for (auto it = added.lower_bound(stem);
           it != added.end() && it->compare(0, stem.size(), stem) == 0; ++it)
        if (it->size() < f.size()) {
          check.push_back(f);
          break;
        }
    }
  }
  for (const std::string& form : pending) {
    const std::vector<Reading>& list = readings_[form];
    reduced->push_back({spelling_[form], drafts_[list[0].base].head});
  }
  return true;
}

// An entry for each form chosen: a group for each of its readings, the
// reading of the most used base word first.
void EntryBuilder::AddFormEntries() {
  for (const std::string& form : entered_) {
    const std::vector<Reading>& list = readings_[form];
    Draft d;
    d.head = spelling_[form];
    for (const Reading& r : list) {
      Group g;
      ReadingGroup(r, drafts_[r.base], d.head, &g);
      d.groups.push_back(std::move(g));
      d.frequency = std::max(d.frequency, drafts_[r.base].frequency);
      d.uses = std::max(d.uses, drafts_[r.base].uses);
      d.irregular = d.irregular || r.irregular;
    }
    std::stable_sort(d.groups.begin(), d.groups.end(),
                     [](const Group& a, const Group& b) { return a.weight > b.weight; });
    byHead_.emplace(form, drafts_.size());  // kept by a lemma in other capitals
    drafts_.push_back(std::move(d));
    lemmaOf_.push_back(nullptr);
    ++report_->formEntries;
    if (drafts_.back().irregular) ++report_->irregularEntries;
  }
}

void EntryBuilder::FitForms() {
  for (size_t i = 0; i < drafts_.size(); ++i) {
    Draft& d = drafts_[i];
    OrderSenses(&d);
    if (i < lemmaCount_) continue;  // fitted before the forms were chosen
    d.phonetic = phonetics_.Find(d.head, options_.maxPhonetic, SoundFor(d.groups[0].pos));
    d.fitted = FitGroups(d.groups, GroupRoom(d, true), kVisibleExplanation);
  }
}

// Gives draft i the extended text of a level, where its letter has room.
bool EntryBuilder::Raise(size_t i, const TextLevel& level) {
  Draft& d = drafts_[i];
  if (d.shares >= 0) return false;
  // A section with no room left for a short text takes none.
  if (sections_[LetterOf(d.head)].Full(kShortText)) return false;
  std::string text = ExtendedText(d, level);
  if (text.empty() || text == d.extended) return false;
  if (!sections_[LetterOf(d.head)].Replace(d.extended, text)) return false;
  d.extended = std::move(text);
  d.level = level;
  d.linked = true;
  d.shares = -1;
  return true;
}

// A form with one reading and no text of its own yet shares the base
// word's text when both begin with the same letter; a base word without a
// text gets the one the form needs, for both. (A lemma's text says what it
// is of the other word, so it is its own.)
bool EntryBuilder::ShareBaseText(Draft& d, size_t senses) {
  if (d.linked || d.lemma) return false;
  long reading = -1;
  for (size_t g = 0; g < d.groups.size(); ++g) {
    if (d.groups[g].lead.empty()) continue;
    if (reading >= 0) return false;
    reading = static_cast<long>(g);
  }
  if (reading < 0) return false;
  const size_t b = static_cast<size_t>(d.groups[static_cast<size_t>(reading)].base);
  const Draft& base = drafts_[b];
  if (base.shares >= 0 || LetterOf(base.head) != LetterOf(d.head)) return false;
  if (!base.linked && !Raise(b, {std::max(senses, base.leadingSenses), false, 0}))
    return false;
  d.shares = static_cast<long>(b);
  d.linked = true;
  return true;
}

// Then the words people use most (the 5,000 or so commonest of the
// frequency list) whose explanation is cut get a text with their first
// senses, the most used words first: the first three of their own and the
// first of each reading, at least the first kCommonSenses and as many as
// the explanation shows; the 700
// or so most used with their synonyms where there is room.
void EntryBuilder::TextsForCommonWords() {
  for (size_t i : byUse_) {
    Draft& d = drafts_[i];
    if (d.spoken < kCommonSpoken) break;
    if (d.fitted.complete || d.order.empty()) continue;
    // As many senses as the explanation shows at least, so that the text
    // that says more never says less.
    size_t shown = 0;
    for (size_t t : d.fitted.take) shown += t;
    const size_t senses = std::min(
        d.order.size(),
        std::max({kCommonSenses, d.leadingSenses + d.readingFirsts, shown}));
    if (d.spoken < kCommonSynonyms || !Raise(i, {senses, true, 0}))
      Raise(i, {senses, false, 0});
  }
}

// First the first three senses of the most used words (those the sense
// counts or the example sentences name), where their explanation does not
// show them whole.
void EntryBuilder::TextsForLeadingSenses() {
  for (size_t i : byUse_) {
    Draft& d = drafts_[i];
    if (!Used(d)) break;
    if (!d.lemma) continue;
    if (d.leadingSenses == 0 || ShowsWhole(d, d.leadingSenses)) continue;
    Raise(i, {d.leadingSenses, false, 0});
  }
}

// Then the first sense of each reading of another word that the
// explanation does not show whole.
void EntryBuilder::TextsForReadingFirsts() {
  for (size_t i : byUse_) {
    Draft& d = drafts_[i];
    bool cut = false;
    for (size_t g = 0; g < d.groups.size(); ++g)
      if (!d.groups[g].lead.empty() && !d.groups[g].senses.empty() &&
          (d.fitted.take.empty() || d.fitted.take[g] == 0 || d.fitted.cut[g]))
        cut = true;
    if (!cut || ShareBaseText(d, 1)) continue;
    TextLevel level = d.level;
    level.senses = std::max(level.senses, d.leadingSenses + d.readingFirsts);
    Raise(i, level);
  }
}

// Then the first three senses of each reading.
void EntryBuilder::TextsForReadings() {
  for (size_t i : byUse_) {
    Draft& d = drafts_[i];
    if (d.formSenses == 0 || d.shares >= 0 || ShowsWhole(d, d.order.size()))
      continue;
    if (ShareBaseText(d, kLeadingSenses)) continue;
    TextLevel level = d.level;
    level.senses = std::max(level.senses, d.leadingSenses + d.formSenses);
    Raise(i, level);
  }
}

void EntryBuilder::TextsWithSynonyms() {
  for (size_t i : byUse_) {
    Draft& d = drafts_[i];
    if (!d.lemma) continue;
    const size_t senses = std::max(d.level.senses, d.leadingSenses);
    if (!HasSynonyms(d, senses)) continue;
    Raise(i, {senses, true, d.level.examples});
  }
}

void EntryBuilder::TextsWithEverySense() {
  for (size_t i : byUse_) {
    Draft& d = drafts_[i];
    if (!d.lemma || (!d.linked && d.fitted.complete)) continue;
    TextLevel level = d.level;
    level.senses = d.order.size();
    Raise(i, level);
  }
}

// Last examples: every sense's, or those of as many senses as fit.
void EntryBuilder::TextsWithExamples() {
  for (size_t i : byUse_) {
    Draft& d = drafts_[i];
    if (!d.lemma || !HasExamples(d)) continue;
    TextLevel level = d.level;
    level.senses = d.order.size();
    level.examples = level.senses;
    if (!Raise(i, level) && d.level.senses == d.order.size()) {
      for (size_t k = level.senses; k-- > 1;) {
        level.examples = k;
        if (Raise(i, level)) break;
      }
    }
  }
}

// The extended texts, within each letter's section, in the order of the
// stages above; the most used words come first in each stage.
void EntryBuilder::AssignExtendedTexts() {
  if (!options_.extendedTexts) return;
  if (options_.frequencies != nullptr)
    for (Draft& d : drafts_) {
      auto it = options_.frequencies->find(Lower(d.head));
      if (it != options_.frequencies->end()) d.spoken = it->second;
    }
  sections_.assign(26, LetterSection(options_.maxLetterSection));
  for (size_t i = 0; i < drafts_.size(); ++i)
    if (LetterOf(drafts_[i].head) >= 0) byUse_.push_back(i);
  std::stable_sort(byUse_.begin(), byUse_.end(), [&](size_t a, size_t b) {
    return MoreUsed(drafts_[a], drafts_[b]);
  });
  TextsForLeadingSenses();
  TextsForCommonWords();
  TextsForReadingFirsts();
  TextsForReadings();
  TextsWithSynonyms();
  TextsWithEverySense();
  TextsWithExamples();
  for (Draft& d : drafts_)
    if (d.shares >= 0) {
      d.extended = drafts_[static_cast<size_t>(d.shares)].extended;
      ++report_->sharedTexts;
    }
  for (int l = 0; l < 26; ++l) report_->extendedBytes[l] = sections_[l].used();
}

// The entries of one key share a block: the explanations of its least
// used entries are shortened first, each class of equal use to the longest
// sense text at which the block fits (then without phonetic texts).
bool EntryBuilder::FitKey(const std::string& key,
                          const std::vector<size_t>& members,
                          std::string* error) {
  for (size_t i : members) texts_[i] = RenderEntryText(drafts_[i], kNoCap, true);
  auto total = [&]() {
    size_t sum = 0;
    for (size_t i : members) sum += EntrySize(drafts_[i], texts_[i]);
    return sum;
  };
  if (total() <= options_.maxBlock) return true;
  // Classes of entries by use, the least used first. Forms come after
  // lemmas of the same use: their entry is the only way to their base word.
  auto rank = [&](size_t i) {
    return std::make_tuple(drafts_[i].frequency, drafts_[i].uses, !drafts_[i].lemma);
  };
  std::vector<size_t> rarest = members;
  std::stable_sort(rarest.begin(), rarest.end(),
                   [&](size_t a, size_t b) { return rank(a) < rank(b); });
  ShortenedKey s;
  s.key = key;
  s.entries = members.size();
  bool fits = false;
  for (bool phon : {true, false}) {
    for (size_t from = 0; from < rarest.size() && !fits;) {
      size_t to = from;
      while (to < rarest.size() && rank(rarest[to]) == rank(rarest[from])) ++to;
      auto capClass = [&](size_t cap) {
        for (size_t j = from; j < to; ++j)
          texts_[rarest[j]] = RenderEntryText(drafts_[rarest[j]], cap, phon);
      };
      capClass(0);
      if (total() <= options_.maxBlock) {
        size_t lo = 0, hi = kNoCap;  // lo fits, hi does not
        while (hi - lo > 1) {
          size_t mid = (lo + hi) / 2;
          capClass(mid);
          (total() <= options_.maxBlock ? lo : hi) = mid;
        }
        capClass(lo);
        s.explanationCap = lo;
        s.mostUsedCut = drafts_[rarest[from]].frequency;
        fits = true;
      }
      from = to;
    }
    if (fits) {
      s.phoneticsDropped = !phon;
      break;
    }
  }
  if (!fits) {
    *error = "the entries of the key '" + key +
             "' do not fit one block even with the shortest explanations";
    return false;
  }
  for (size_t i : members)
    if (texts_[i] != RenderEntryText(drafts_[i], kNoCap, true)) ++s.shortened;
  report_->shortenedKeys.push_back(s);
  return true;
}

bool EntryBuilder::FitBlocks(std::string* error) {
  std::map<std::string, std::vector<size_t>> byKey;
  for (size_t i = 0; i < drafts_.size(); ++i)
    byKey[KeyOf(drafts_[i].head)].push_back(i);
  texts_.assign(drafts_.size(), std::string());
  for (const auto& [key, members] : byKey)
    if (!FitKey(key, members, error)) return false;
  return true;
}

// The entries in draft order, but of head words that differ only in case
// the one in lower case first (it before IT, ate before Ate): a look-up in
// other capitals (It, ATE) lands on the first.
void EntryBuilder::Emit(std::vector<WriterEntry>* out) {
  out->clear();
  out->reserve(drafts_.size());
  std::vector<size_t> order(drafts_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::map<std::string, std::vector<size_t>> sameFold;
  for (size_t i : order) sameFold[Lower(drafts_[i].head)].push_back(i);
  for (auto& [fold, members] : sameFold) {
    if (members.size() < 2) continue;
    std::vector<size_t> sorted = members;
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
      return std::make_pair(!drafts_[a].everyday, HasCapital(drafts_[a].head)) <
             std::make_pair(!drafts_[b].everyday, HasCapital(drafts_[b].head));
    });
    for (size_t k = 0; k < members.size(); ++k) order[members[k]] = sorted[k];
  }
  for (size_t i : order) {
    WriterEntry e;
    e.headWord = drafts_[i].head;
    e.text = texts_[i];
    e.hasExtended = drafts_[i].linked;
    e.extended = drafts_[i].extended;
    if (drafts_[i].linked) ++report_->extendedTexts;
    if (!drafts_[i].phonetic.empty() && !texts_[i].empty() &&
        texts_[i][0] == kPhonetic)
      ++report_->withPhonetic;
    out->push_back(std::move(e));
  }
}

}  // namespace

std::string DescribeIrregular(PartOfSpeech pos, const std::string& form,
                              const std::vector<std::string>& otherForms) {
  switch (pos) {
    case kNoun:
      return "plural of";
    case kAdjective:
    case kAdverb:
      if (EndsWith(form, "st")) return "superlative of";
      return "comparative of";
    case kVerb:
      break;
  }
  static const std::map<std::string, std::string> kBe = {
      {"am", "present tense of"},   {"are", "present tense of"},
      {"is", "third person singular of"}, {"was", "past tense of"},
      {"were", "past tense of"},    {"been", "past participle of"},
      {"has", "third person singular of"},
      {"does", "third person singular of"}};
  auto be = kBe.find(form);
  if (be != kBe.end()) return be->second;
  // A verb of several words is inflected in its first word.
  const std::string verb = form.substr(0, form.find(' '));
  if (EndsWith(verb, "ing")) return "present participle of";
  if (verb.size() > 2 && EndsWith(verb, "s") && !EndsWith(verb, "ss") &&
      !EndsWith(verb, "us"))
    return "third person singular of";
  // The past forms of the same base: a past participle ends in -n or -ne
  // (gone, taken, lain) or carries the u of sung, swum, begun.
  std::vector<std::string> past;
  for (const std::string& f : otherForms)
    if (!EndsWith(f, "ing") && kBe.find(f) == kBe.end()) past.push_back(f);
  auto participleLike = [](const std::string& f) {
    return EndsWith(f, "n") || EndsWith(f, "ne");
  };
  if (past.size() <= 1) {
    // One irregular past form: tense and participle alike (fled, taught),
    // unless the participle is the base itself (ran, came).
    if (EndsWith(form, "ed") || EndsWith(form, "t") || EndsWith(form, "d"))
      return "past tense and past participle of";
    return "past tense of";
  }
  if (past.size() == 2) {
    const std::string& other = past[0] == form ? past[1] : past[0];
    bool mine = participleLike(form), theirs = participleLike(other);
    if (mine != theirs)
      return mine ? "past participle of" : "past tense of";
    bool myU = form.find('u') != std::string::npos;
    bool theirU = other.find('u') != std::string::npos;
    if (myU != theirU) return myU ? "past participle of" : "past tense of";
    return "past tense or past participle of";
  }
  if (EndsWith(form, "en") || EndsWith(form, "wn") || EndsWith(form, "ne"))
    return "past participle of";
  return "past tense or past participle of";
}

bool BuildEntries(const WordNetData& data, const Pronunciations& phonetics,
                  const BuildOptions& options, RuleCheck* rules,
                  std::vector<WriterEntry>* out, BuildReport* report,
                  std::string* error) {
  std::vector<CheckedForm> reduced;
  return BuildEntries(data, phonetics, options, rules, out, report, &reduced,
                      error);
}

bool BuildEntries(const WordNetData& data, const Pronunciations& phonetics,
                  const BuildOptions& options, RuleCheck* rules,
                  std::vector<WriterEntry>* out, BuildReport* report,
                  std::vector<CheckedForm>* reducedForms, std::string* error) {
  *report = BuildReport();
  reducedForms->clear();
  EntryBuilder b(data, phonetics, options, report);
  b.AddLemmas();
  b.GatherReadings();
  b.AttachReadingsToLemmas();
  b.FitLemmas();
  if (!b.ChooseFormEntries(rules, reducedForms, error)) return false;
  b.AddFormEntries();
  b.FitForms();
  b.AssignExtendedTexts();
  if (!b.FitBlocks(error)) return false;
  b.Emit(out);
  return true;
}

}  // namespace lexora::wordnet

#include "tools/wordnet/dictionary_builder.h"

#include <algorithm>
#include <map>
#include <set>

#include "component/part_of_speech.h"
#include "engine/format.h"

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

struct Group {
  PartOfSpeech pos;
  std::vector<std::string> senses;  // one line each, no control bytes
};

struct Draft {
  std::string head;
  std::string phonetic;
  std::vector<Group> groups;
  std::string extended;
  bool linked = false;
  bool irregular = false;
  long frequency = 0;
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

// The first n bytes of t, ended at a word boundary when one is near.
std::string CutAtWord(const std::string& t, size_t n) {
  if (n >= t.size()) return t;
  size_t space = t.rfind(' ', n);
  if (space != std::string::npos && space >= n / 2) n = space;
  std::string s = t.substr(0, n);
  while (!s.empty() && (s.back() == ' ' || s.back() == ',')) s.pop_back();
  return s;
}

// One sense group: its marker, then take of its senses (numbered when the
// group has several), the first cut to cut bytes unless cut is kNoCut;
// an ellipsis tells that senses were left out or cut.
constexpr size_t kNoCut = static_cast<size_t>(-1);

std::string RenderGroup(const Group& g, size_t take, size_t cut) {
  std::string s(1, static_cast<char>(kMarker[g.pos]));
  if (take == 0) return s + kEllipsis;
  const bool numbered = g.senses.size() > 1;
  for (size_t i = 0; i < take; ++i) {
    if (i > 0) s += ' ';
    if (numbered) s += std::to_string(i + 1) + ". ";
    if (i == 0 && cut != kNoCut)
      s += CutAtWord(g.senses[0], cut) + kEllipsis;
    else
      s += g.senses[i];
  }
  if (take < g.senses.size() && cut == kNoCut) s += std::string(" ") + kEllipsis;
  return s;
}

// What a host shows of sense groups: each marker becomes its abbreviation
// and the group ends with ';'; an ellipsis byte becomes "...".
size_t VisibleLength(const std::string& groups) {
  size_t n = 0;
  for (char c : groups) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= DICT_TEXT_POS_FIRST && u <= DICT_TEXT_POS_LAST) {
      for (int p = 0; p < kPartsOfSpeech; ++p)
        if (kMarker[p] == u)
          n += std::char_traits<char>::length(
                   PartOfSpeechAbbreviation(kMarker[p])) + 1;
    } else {
      n += c == kEllipsis ? 3 : 1;
    }
  }
  return n;
}

struct Fitted {
  std::string text;
  bool complete = true;  // every sense shown whole
};

// The sense groups in at most budget bytes that a host shows in at most
// visible bytes: first senses of every group first, then second senses,
// and so on, each group in its own place.
Fitted FitGroups(const std::vector<Group>& groups, size_t budget,
                 size_t visible) {
  const size_t n = groups.size();
  std::vector<size_t> take(n, 0), cut(n, kNoCut);
  std::vector<bool> closed(n, false);
  auto render = [&]() {
    std::string s;
    for (size_t g = 0; g < n; ++g) s += RenderGroup(groups[g], take[g], cut[g]);
    return s;
  };
  auto over = [&](const std::string& t) {
    size_t raw = t.size() > budget ? t.size() - budget : 0;
    size_t shown = VisibleLength(t);
    return std::max(raw, shown > visible ? shown - visible : 0);
  };
  std::string text = render();
  if (over(text) > 0) {
    // Not even an ellipsis per group: the markers alone.
    Fitted f;
    for (const Group& g : groups) f.text += static_cast<char>(kMarker[g.pos]);
    f.complete = false;
    return f;
  }
  size_t most = 0;
  for (const Group& g : groups) most = std::max(most, g.senses.size());
  for (size_t round = 0; round < most; ++round) {
    for (size_t g = 0; g < n; ++g) {
      if (closed[g] || round >= groups[g].senses.size()) continue;
      ++take[g];
      std::string tried = render();
      if (over(tried) == 0) {
        text = std::move(tried);
        continue;
      }
      closed[g] = true;
      if (round != 0) {
        --take[g];
        continue;
      }
      // The first sense does not fit whole: cut it to what room is left.
      const std::string& first = groups[g].senses[0];
      bool done = false;
      size_t excess = over(tried);
      if (first.size() > excess + kShortestCut) {
        for (size_t c = first.size() - excess; c >= kShortestCut; --c) {
          cut[g] = c;
          tried = render();
          size_t left = over(tried);
          if (left == 0) {
            text = std::move(tried);
            done = true;
            break;
          }
          if (left > 8 && c > kShortestCut + 8) c -= 4;
        }
      }
      if (!done) {
        take[g] = 0;
        cut[g] = kNoCut;
      }
    }
  }
  Fitted f;
  f.text = std::move(text);
  for (size_t g = 0; g < n; ++g)
    if (take[g] < groups[g].senses.size() || cut[g] != kNoCut)
      f.complete = false;
  return f;
}

// The entry text within a cap on the sense groups' bytes.
Fitted RenderEntryText(const Draft& d, size_t cap, bool withPhonetic) {
  size_t room = DICT_MAX_ENTRY_CONTENT - 1 - d.head.size() -
                (d.linked ? DICT_LINK_SIZE : 0);
  std::string phonetic;
  if (withPhonetic && !d.phonetic.empty()) phonetic = kPhonetic + d.phonetic;
  room -= std::min(room, phonetic.size());
  Fitted f = FitGroups(d.groups, std::min(room, cap), kVisibleExplanation);
  f.text = phonetic + f.text;
  return f;
}

size_t EntrySize(const Draft& d, const std::string& text) {
  size_t content = 1 + d.head.size() + (d.linked ? DICT_LINK_SIZE : 0) +
                   text.size();
  return content + (content < DICT_LONG_LENGTH ? 1 : 2);
}

// The complete text of a lemma: every sense with its examples, one line
// each, under its part of speech; senses that would pass the limit are
// left out.
std::string FullText(const Lemma& lemma, const std::vector<Group>& order,
                     size_t limit) {
  std::string text;
  for (const Group& g : order) {
    std::string part = std::string(text.empty() ? "" : "\n") +
                       PartOfSpeechAbbreviation(kMarker[g.pos]);
    const std::vector<Sense>& senses = lemma.senses[g.pos];
    size_t lines = 0;
    for (size_t i = 0; i < senses.size(); ++i, ++lines) {
      std::string line = "\n" + std::to_string(i + 1) + ". " +
                         Clean(senses[i].definition);
      for (size_t e = 0; e < senses[i].examples.size(); ++e)
        line += (e == 0 ? " (\"" : "; \"") + Clean(senses[i].examples[e]) +
                "\"" + (e + 1 == senses[i].examples.size() ? ")" : "");
      if (text.size() + part.size() + line.size() > limit) break;
      part += line;
    }
    if (lines == 0) break;
    text += part;
  }
  return text;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string KeyOf(const std::string& head) {
  WordKey k = MakeWordKey(head.data(), head.size());
  return std::string(reinterpret_cast<const char*>(k.c), 4);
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
  if (EndsWith(form, "ing")) return "present participle of";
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
                  const BuildOptions& options, std::vector<WriterEntry>* out,
                  BuildReport* report, std::string* error) {
  *report = BuildReport();
  std::vector<Draft> drafts;
  std::vector<const Lemma*> lemmaOf;  // null for irregular forms
  std::set<std::string> heads;        // lower case

  for (const Lemma& lemma : data.lemmas) {
    Draft d;
    d.head = lemma.word;
    d.phonetic = phonetics.Find(lemma.word, options.maxPhonetic);
    d.frequency = lemma.TotalTagCount();
    int order[kPartsOfSpeech] = {kNoun, kVerb, kAdjective, kAdverb};
    std::stable_sort(order, order + kPartsOfSpeech, [&](int a, int b) {
      return lemma.tagCount[a] > lemma.tagCount[b];
    });
    for (int p : order) {
      if (lemma.senses[p].empty()) continue;
      Group g{static_cast<PartOfSpeech>(p), {}};
      for (const Sense& s : lemma.senses[p]) g.senses.push_back(Clean(s.definition));
      d.groups.push_back(std::move(g));
    }
    if (d.groups.empty()) continue;
    heads.insert(Lower(d.head));
    drafts.push_back(std::move(d));
    lemmaOf.push_back(&lemma);
  }
  report->lemmaEntries = drafts.size();

  // Irregular forms: one entry per form, one group per part of speech.
  std::map<std::string, std::vector<std::string>> verbForms;  // base -> forms
  for (const IrregularForm& f : data.irregular)
    if (f.pos == kVerb)
      for (const std::string& b : f.bases) verbForms[b].push_back(f.form);
  std::map<std::string, std::map<int, std::vector<std::string>>> irregular;
  for (const IrregularForm& f : data.irregular) {
    if (heads.count(Lower(f.form))) continue;
    std::vector<std::string>& bases = irregular[f.form][f.pos];
    for (const std::string& b : f.bases)
      if (b != f.form && std::find(bases.begin(), bases.end(), b) == bases.end())
        bases.push_back(b);
  }
  for (const auto& [form, byPos] : irregular) {
    Draft d;
    d.head = form;
    d.irregular = true;
    d.phonetic = phonetics.Find(form, options.maxPhonetic);
    for (const auto& [pos, bases] : byPos) {
      if (bases.empty()) continue;
      const std::vector<std::string>& others = verbForms[bases[0]];
      std::string text =
          DescribeIrregular(static_cast<PartOfSpeech>(pos), form, others) + " ";
      for (size_t i = 0; i < bases.size(); ++i)
        text += (i == 0 ? "" : " or ") + bases[i];
      d.groups.push_back({static_cast<PartOfSpeech>(pos), {Clean(text)}});
    }
    if (d.groups.empty()) continue;
    drafts.push_back(std::move(d));
    lemmaOf.push_back(nullptr);
    ++report->irregularEntries;
  }

  // Extended texts, most used words first, while each letter has room.
  if (options.extendedTexts) {
    std::vector<size_t> byUse;
    for (size_t i = 0; i < drafts.size(); ++i)
      if (lemmaOf[i] != nullptr && IsAsciiLetter(drafts[i].head[0]))
        byUse.push_back(i);
    std::stable_sort(byUse.begin(), byUse.end(), [&](size_t a, size_t b) {
      return drafts[a].frequency > drafts[b].frequency;
    });
    size_t used[26] = {};
    for (size_t i : byUse) {
      Draft& d = drafts[i];
      bool hasExamples = false;
      for (const std::vector<Sense>& senses : lemmaOf[i]->senses)
        for (const Sense& s : senses) hasExamples |= !s.examples.empty();
      Draft linked = d;
      linked.linked = true;
      if (!hasExamples && RenderEntryText(linked, kNoCap, true).complete)
        continue;  // the entry shows it all
      int letter = Lower(d.head.substr(0, 1))[0] - 'a';
      size_t room = options.maxLetterSection - used[letter];
      if (room < 2) continue;
      std::string text =
          FullText(*lemmaOf[i], d.groups, std::min(room - 1, DICT_MAX_EXTENDED));
      if (text.empty()) continue;
      used[letter] += text.size() + 1;
      d.extended = std::move(text);
      d.linked = true;
      ++report->extendedTexts;
    }
    for (int l = 0; l < 26; ++l) report->extendedBytes[l] = used[l];
  }

  // Entries of one key share a block: shorten their explanations until the
  // block fits.
  std::map<std::string, std::vector<size_t>> byKey;
  for (size_t i = 0; i < drafts.size(); ++i)
    byKey[KeyOf(drafts[i].head)].push_back(i);
  std::vector<std::string> texts(drafts.size());
  for (const auto& [key, members] : byKey) {
    auto total = [&](size_t cap, bool withPhonetic) {
      size_t sum = 0;
      for (size_t i : members)
        sum += EntrySize(drafts[i],
                         RenderEntryText(drafts[i], cap, withPhonetic).text);
      return sum;
    };
    size_t cap = kNoCap;
    bool withPhonetic = true;
    if (total(kNoCap, true) > options.maxBlock) {
      bool found = false;
      for (bool phon : {true, false}) {
        if (total(0, phon) > options.maxBlock) continue;
        size_t lo = 0, hi = kNoCap;  // total(lo) fits, total(hi) does not
        while (hi - lo > 1) {
          size_t mid = (lo + hi) / 2;
          (total(mid, phon) <= options.maxBlock ? lo : hi) = mid;
        }
        cap = lo;
        withPhonetic = phon;
        found = true;
        break;
      }
      if (!found) {
        *error = "the entries of the key '" + key +
                 "' do not fit one block even with the shortest explanations";
        return false;
      }
      ShortenedKey s;
      s.key = key;
      s.entries = members.size();
      s.explanationCap = cap;
      s.phoneticsDropped = !withPhonetic;
      for (size_t i : members)
        if (RenderEntryText(drafts[i], cap, withPhonetic).text !=
            RenderEntryText(drafts[i], kNoCap, true).text)
          ++s.shortened;
      report->shortenedKeys.push_back(s);
    }
    for (size_t i : members)
      texts[i] = RenderEntryText(drafts[i], cap, withPhonetic).text;
  }

  out->clear();
  out->reserve(drafts.size());
  for (size_t i = 0; i < drafts.size(); ++i) {
    WriterEntry e;
    e.headWord = drafts[i].head;
    e.text = texts[i];
    e.hasExtended = drafts[i].linked;
    e.extended = drafts[i].extended;
    if (!drafts[i].phonetic.empty() &&
        texts[i].size() > 0 && texts[i][0] == kPhonetic)
      ++report->withPhonetic;
    out->push_back(std::move(e));
  }
  return true;
}

}  // namespace lexora::wordnet

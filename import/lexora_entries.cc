#include "import/lexora_entries.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "format/format.h"
#include "import/definition_text.h"
#include "import/text_fit.h"
#include "platform/codepage.h"
#include "writer/head_word_rules.h"

namespace lexora::import {

namespace {

constexpr size_t kMaxPhonetic = 60;   // the phonetic field a host sees
constexpr size_t kDroppedExamples = 10;
constexpr size_t kCharacterExamples = 12;
// An extended text is given only where its whole, or this much of it,
// fits what is left of its letter's section.
constexpr size_t kLeastExtended = 64;

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the longest start of bytes (code page cp) of at most
// room bytes that ends between two characters; with atBlank, at a blank
// or line end in its second half where there is one.
size_t CutPoint(const std::string& bytes, size_t room, unsigned cp,
                bool atBlank) {
  if (bytes.size() <= room) return bytes.size();
  size_t cut = 0, blank = 0;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const size_t n = platform::IsLeadByte(cp, c) ? 2 : 1;
    if (i + n > room) break;
    if (c == ' ' || c == '\n') blank = i;
    i += n;
    cut = i;
  }
  if (atBlank && blank >= room / 2) return blank;
  return cut;
}

// Control bytes of a source's text would read as the entry text's own
// markers: each becomes a blank.
std::string NoControls(std::string s, bool keepLineEnds) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 && !(keepLineEnds && c == '\n'))
      c = ' ';
  return s;
}

// Leading "[...]" groups (forms, etymology) of a paragraph left out.
std::string_view SkipBracketGroups(std::string_view s) {
  for (;;) {
    while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
    if (s.empty() || s[0] != '[') return s;
    int depth = 0;
    size_t i = 0;
    for (; i < s.size(); ++i) {
      if (s[i] == '[') ++depth;
      if (s[i] == ']' && --depth == 0) break;
    }
    if (i == s.size()) return s;  // not closed: kept
    s.remove_prefix(i + 1);
  }
}

bool HasWordCharacter(const std::string& s) {
  for (char c : s)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80)
      return true;
  return false;
}

// "1. " at the start of a sense.
std::string_view SkipSenseNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && i < 3 && s[i] >= '0' && s[i] <= '9') ++i;
  if (i > 0 && i + 1 < s.size() && s[i] == '.' && s[i + 1] == ' ')
    return s.substr(i + 2);
  return s;
}

std::string Abbreviation(unsigned char marker) {
  switch (marker) {
    case 1: return "n.";
    case 2: return "v.";
    case 3: return "a.";
    case 5: return "v. i.";
    case 6: return "v. t.";
    case 7: return "pl.";
    case 9: return "interj.";
    case 10: return "art.";
    case 12: return "num.";
    case 13: return "conj.";
    case 14: return "prep.";
    case 15: return "pron.";
    case 17: return "adj.";
    case 18: return "adv.";
    case 20: return "abbr.";
    default: return "";
  }
}

struct Gathered {
  std::string head;  // in the code page
  std::vector<const ImportedEntry*> parts;
};

struct Built {
  WriterEntry entry;
  std::string rest;  // what the extended text would hold
  uint64_t definitionBytes = 0;
  uint64_t shownBytes = 0;  // of the definitions, in the entry text
};

char32_t FirstCharacter(const std::string& utf8, size_t* length) {
  const unsigned char b = static_cast<unsigned char>(utf8[0]);
  const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  *length = std::min(n, utf8.size());
  char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
  for (size_t k = 1; k < *length; ++k)
    c = (c << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
  return c;
}

std::string TrimBlanks(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

Built BuildOne(const Gathered& g, unsigned cp, TextFitter* fit) {
  Built b;
  b.entry.headWord = g.head;
  std::string& text = b.entry.text;
  // The first pronunciation the entries give, apart or on a line of
  // their own; it opens the entry text once the senses are known.
  std::string spoken;
  for (const ImportedEntry* p : g.parts)
    if (spoken.empty()) spoken = p->phonetic;
  for (const ImportedEntry* p : g.parts) {
    std::vector<std::string> paragraphs = Paragraphs(p->definition);
    unsigned char marker = 0;
    size_t markLength = 0;
    // What the head line left: ", v. t. [imp. ...]", or a pronunciation
    // on a line of its own ("/hak'r/, n.").
    auto trimStart = [&] {
      if (paragraphs.empty()) return;
      const size_t start = paragraphs[0].find_first_not_of(", ");
      paragraphs[0].erase(0, start == std::string::npos ? paragraphs[0].size()
                                                        : start);
      if (paragraphs[0].empty()) paragraphs.erase(paragraphs.begin());
    };
    trimStart();
    if (!paragraphs.empty() && paragraphs[0][0] == '/') {
      const size_t close = paragraphs[0].find('/', 1);
      if (close != std::string::npos && close < 80) {
        if (spoken.empty()) spoken = paragraphs[0].substr(1, close - 1);
        paragraphs[0].erase(0, close + 1);
        trimStart();
      }
    }
    if (!paragraphs.empty() &&
        FindPartOfSpeech(paragraphs[0], &marker, &markLength)) {
      paragraphs[0] = TrimBlanks(paragraphs[0].substr(markLength));
      if (paragraphs[0].empty()) paragraphs.erase(paragraphs.begin());
    }
    std::vector<std::string> fitted;
    for (const std::string& para : paragraphs) {
      fitted.push_back(NoControls(fit->Fit(para), false));
      b.definitionBytes += fitted.back().size();
    }
    // The sense the entry text shows: the first paragraph with text once
    // its bracketed forms and origins are left out.
    size_t shown = fitted.size();
    std::string sense;
    for (size_t k = 0; k < fitted.size(); ++k) {
      sense = std::string(SkipSenseNumber(SkipBracketGroups(fitted[k])));
      // A paragraph in brackets but for its punctuation ("[a book, 1982]."),
      // a reference, is shown as it is; one wholly in brackets (forms and
      // origins) is passed over.
      if (!sense.empty() && !HasWordCharacter(sense)) sense = fitted[k];
      if (!sense.empty()) {
        shown = k;
        break;
      }
    }
    bool shownWhole = false;
    const size_t room = kEntryTextRoom > text.size() + 3
                            ? kEntryTextRoom - text.size() - 3
                            : 0;
    if (!sense.empty() && room > 8) {
      if (marker != 0) {
        text.push_back(static_cast<char>(marker));
      } else if (!text.empty() &&
                 static_cast<unsigned char>(text.back()) != DICT_TEXT_PHONETIC) {
        text += "; ";
      }
      const size_t cut = CutPoint(sense, room, cp, true);
      // Shown whole: all of it but its number, no bracketed part left out.
      shownWhole = cut == sense.size() &&
                   SkipBracketGroups(fitted[shown]).size() ==
                       fitted[shown].size();
      text.append(sense, 0, cut);
      b.shownBytes += cut;
    } else if (marker != 0 && sense.empty() && text.size() + 1 < kEntryTextRoom) {
      text.push_back(static_cast<char>(marker));
    }
    // The rest: every paragraph the entry text does not show whole.
    std::string rest;
    for (size_t k = 0; k < fitted.size(); ++k) {
      if (k == shown && shownWhole) continue;
      if (!rest.empty()) rest.push_back('\n');
      rest += fitted[k];
    }
    if (!rest.empty()) {
      if (!b.rest.empty()) b.rest.push_back('\n');
      const std::string label = Abbreviation(marker);
      if (g.parts.size() > 1 && !label.empty()) b.rest += label + "\n";
      b.rest += rest;
    }
  }
  if (!spoken.empty()) {
    std::string ph = NoControls(fit->Fit(spoken, true), false);
    ph.resize(CutPoint(ph, kMaxPhonetic, cp, false));
    if (!ph.empty())
      text = static_cast<char>(DICT_TEXT_PHONETIC) + ph +
             static_cast<char>(DICT_TEXT_PHONETIC) + text;
  }
  return b;
}

size_t EntryBytes(const Built& b, bool linked) {
  const size_t content = 1 + b.entry.headWord.size() +
                         (linked ? DICT_LINK_SIZE : 0) + b.entry.text.size();
  return content + (content < DICT_LONG_LENGTH ? 1 : 2);
}

// Shortens the entry texts of keys whose entries would not fit one block.
void FitBlocks(std::vector<Built>* built, unsigned cp, ImportReport* report) {
  std::map<uint32_t, std::vector<size_t>> byKey;
  for (size_t i = 0; i < built->size(); ++i) {
    const std::string& h = (*built)[i].entry.headWord;
    const WordKey k = MakeWordKey(h.data(), h.size());
    byKey[(uint32_t{k.c[0]} << 24) | (uint32_t{k.c[1]} << 16) |
          (uint32_t{k.c[2]} << 8) | k.c[3]]
        .push_back(i);
  }
  for (auto& keyed : byKey) {
    const std::vector<size_t>& members = keyed.second;
    auto total = [&](size_t cap) {
      size_t sum = 0;
      for (size_t i : members) {
        Built& b = (*built)[i];
        const bool linked = IsAsciiLetter(
            static_cast<unsigned char>(b.entry.headWord[0]));
        sum += EntryBytes(b, linked) -
               (b.entry.text.size() - std::min(b.entry.text.size(), cap));
      }
      return sum;
    };
    if (total(SIZE_MAX) <= DICT_MAX_BLOCK) continue;
    ++report->crowdedKeys;
    size_t lo = 0, hi = kEntryTextRoom;
    while (lo < hi) {
      const size_t mid = (lo + hi + 1) / 2;
      if (total(mid) <= DICT_MAX_BLOCK) lo = mid; else hi = mid - 1;
    }
    for (size_t i : members) {
      Built& b = (*built)[i];
      if (b.entry.text.size() <= lo) continue;
      const size_t before = b.entry.text.size();
      b.entry.text.resize(CutPoint(b.entry.text, lo, cp, false));
      const size_t lost = before - b.entry.text.size();
      b.shownBytes -= std::min<uint64_t>(b.shownBytes, lost);
    }
  }
}

// Gives the extended texts their letters' room, shortest head words first.
void GiveExtendedTexts(std::vector<Built>* built, unsigned cp) {
  std::vector<size_t> order;
  for (size_t i = 0; i < built->size(); ++i) {
    const Built& b = (*built)[i];
    if (!b.rest.empty() &&
        IsAsciiLetter(static_cast<unsigned char>(b.entry.headWord[0])))
      order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    const std::string& a = (*built)[x].entry.headWord;
    const std::string& c = (*built)[y].entry.headWord;
    return a.size() != c.size() ? a.size() < c.size() : a < c;
  });
  std::array<size_t, DICT_LETTERS> used{};
  for (size_t i : order) {
    Built& b = (*built)[i];
    const int letter =
        FoldAsciiCase(static_cast<unsigned char>(b.entry.headWord[0])) - 'a';
    const size_t left = DICT_MAX_LETTER_SECTION - used[letter];
    if (left < 2) continue;
    const size_t room = std::min(DICT_MAX_EXTENDED, left - 1);
    const size_t want = std::min(b.rest.size(), kLeastExtended);
    if (room < want) continue;
    const size_t cut = CutPoint(b.rest, room, cp, true);
    b.entry.hasExtended = true;
    b.entry.extended = b.rest.substr(0, cut);
    used[letter] += cut + 1;
  }
}

}  // namespace

bool MakeLexoraEntries(const ImportedDictionary& source, unsigned codePage,
                       std::vector<WriterEntry>* entries, ImportReport* report,
                       std::string* error) {
  *report = ImportReport();
  entries->clear();
  TextFitter fit(codePage);
  std::vector<Gathered> groups;
  std::unordered_map<std::string, size_t> byHead;
  auto drop = [&](const std::string& word, std::string reason) {
    if (report->droppedExamples.size() < kDroppedExamples)
      report->droppedExamples.push_back({word, std::move(reason)});
    ++report->dropped;
  };
  // The group of each entry of the source, or kNone when it was left out.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> groupOf(source.entries.size(), kNone);
  // Places the entry e under the head word sourceWord; a synonym
  // (sameAs, the group of the entry it names) that comes to the very head
  // word of its entry is passed over. Returns the group, or kNone.
  auto place = [&](const std::string& sourceWord, const ImportedEntry& e,
                   size_t sameAs) -> size_t {
    const std::string word = TrimBlanks(NoControls(sourceWord, false));
    if (word.empty()) {
      drop(sourceWord, "the head word is empty");
      return kNone;
    }
    const uint64_t replacedBefore = fit.replaced();
    std::string head = TrimBlanks(fit.Fit(word));
    if (fit.replaced() != replacedBefore) {
      drop(word, "it holds characters that code page " +
                     std::to_string(codePage) +
                     " cannot hold and that have no plain equivalent");
      return kNone;
    }
    if (!WhyHeadWordUnreachable(head, codePage).empty()) {
      // A first letter a look-up refuses, written as its plain letter.
      size_t n = 0;
      const std::string_view plain =
          TextFitter::Equivalent(FirstCharacter(word, &n), false);
      if (!plain.empty())
        head = TrimBlanks(fit.Fit(std::string(plain) + word.substr(n)));
    }
    if (head.size() > DICT_MAX_HEAD_WORD) {
      drop(word, "the head word is " + std::to_string(head.size()) +
                     " bytes long; at most 255 can be stored");
      return kNone;
    }
    const std::string why = WhyHeadWordUnreachable(head, codePage);
    if (!why.empty()) {
      drop(word, why);
      return kNone;
    }
    if (sameAs != kNone) {
      const auto same = byHead.find(head);
      if (same != byHead.end() && same->second == sameAs) {
        ++report->sameSynonyms;
        return kNone;
      }
    }
    auto [it, fresh] = byHead.emplace(head, groups.size());
    if (fresh) {
      groups.push_back({head, {}});
    } else {
      ++report->joined;
    }
    groups[it->second].parts.push_back(&e);
    return it->second;
  };
  for (size_t i = 0; i < source.entries.size(); ++i) {
    ++report->sourceEntries;
    groupOf[i] = place(source.entries[i].word, source.entries[i], kNone);
  }
  for (const ImportedSynonym& s : source.synonyms) {
    if (s.entry >= source.entries.size()) continue;  // no entry to give
    ++report->synonyms;
    place(s.word, source.entries[s.entry], groupOf[s.entry]);
  }
  // A head word with no entry of its own, only entries that mention it
  // ("run" pointing at "All fours"), is joined to a head word that differs
  // from it only in case and has entries of its own ("Run"): a look-up of
  // the word then answers with the word's own entries.
  auto owns = [](const Gathered& g) {
    for (const ImportedEntry* e : g.parts)
      if (e->ownEntry) return true;
    return false;
  };
  std::unordered_map<std::string, size_t> ownerByFolded;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (!owns(groups[i])) continue;
    std::string folded = groups[i].head;
    for (char& c : folded) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
    ownerByFolded.emplace(folded, i);
  }
  std::vector<bool> gone(groups.size(), false);
  for (size_t i = 0; i < groups.size(); ++i) {
    if (owns(groups[i])) continue;
    std::string folded = groups[i].head;
    for (char& c : folded) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
    const auto owner = ownerByFolded.find(folded);
    if (owner == ownerByFolded.end()) continue;
    Gathered& to = groups[owner->second];
    to.parts.insert(to.parts.end(), groups[i].parts.begin(),
                    groups[i].parts.end());
    report->joined += groups[i].parts.size();
    gone[i] = true;
  }
  std::vector<Gathered> kept;
  for (size_t i = 0; i < groups.size(); ++i)
    if (!gone[i]) kept.push_back(std::move(groups[i]));
  groups = std::move(kept);
  // A word's own entries first, then those that only mention it; an index
  // that names one definition twice gives it once.
  for (Gathered& g : groups) {
    std::stable_partition(g.parts.begin(), g.parts.end(),
                          [](const ImportedEntry* e) { return e->ownEntry; });
    std::vector<const ImportedEntry*> unique;
    for (const ImportedEntry* e : g.parts) {
      bool seen = false;
      for (const ImportedEntry* u : unique)
        seen = seen || (u->definition == e->definition &&
                        u->phonetic == e->phonetic);
      if (!seen) unique.push_back(e);
    }
    g.parts = std::move(unique);
  }
  std::vector<Built> built;
  built.reserve(groups.size());
  for (const Gathered& g : groups) built.push_back(BuildOne(g, codePage, &fit));
  FitBlocks(&built, codePage, report);
  GiveExtendedTexts(&built, codePage);
  for (Built& b : built) {
    report->definitionBytes += b.definitionBytes;
    const uint64_t stored =
        b.shownBytes + (b.entry.hasExtended ? b.entry.extended.size() : 0);
    report->storedBytes += std::min(stored, b.definitionBytes);
    if (stored < b.definitionBytes) ++report->entriesCut;
    if (b.entry.hasExtended) ++report->withExtended;
    entries->push_back(std::move(b.entry));
  }
  report->entries = entries->size();
  report->transliterated = fit.transliterated();
  report->replaced = fit.replaced();
  std::vector<std::pair<uint64_t, std::string>> chars;
  for (const auto& [c, ex] : fit.examples())
    chars.push_back({ex.count, c + " -> " + ex.became});
  std::sort(chars.begin(), chars.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < chars.size() && i < kCharacterExamples; ++i)
    report->characterExamples.push_back(chars[i].second + " (" +
                                        std::to_string(chars[i].first) + ")");
  if (entries->empty()) {
    *error = "no entry is left to write";
    return false;
  }
  return true;
}

std::string DescribeReport(const ImportReport& r) {
  auto n = [](uint64_t v) { return std::to_string(v); };
  std::string out;
  out += "entries: " + n(r.entries) + " written from " + n(r.sourceEntries) +
         " in the source";
  if (r.synonyms) {
    out += " and " + n(r.synonyms) + " synonyms";
    if (r.sameSynonyms)
      out += " (" + n(r.sameSynonyms) +
             " the same as their entry's head word, passed over)";
  }
  if (r.joined) out += "; " + n(r.joined) + " joined to an earlier entry of the same head word";
  out += "\n";
  if (r.dropped) {
    out += "left out: " + n(r.dropped) + " head words no look-up could find, e.g.\n";
    for (const DroppedHeadWord& d : r.droppedExamples)
      out += "  '" + d.word + "': " + d.reason + "\n";
  }
  out += "characters: " + n(r.transliterated) +
         " written as a plain equivalent, " + n(r.replaced) +
         " replaced by '?'";
  if (!r.characterExamples.empty()) {
    out += "; the most frequent:";
    for (const std::string& e : r.characterExamples) out += "\n  " + e;
  }
  out += "\n";
  const uint64_t cut = r.definitionBytes - r.storedBytes;
  out += "definitions: " + n(r.definitionBytes) + " bytes; " +
         n(r.storedBytes) + " stored, " + n(cut) + " cut (" +
         n(r.definitionBytes ? cut * 100 / r.definitionBytes : 0) + "%); " +
         n(r.entriesCut) + " entries not stored whole; " +
         n(r.withExtended) + " entries with an extended text\n";
  if (r.crowdedKeys)
    out += "crowded keys: " + n(r.crowdedKeys) +
           " four-letter keys had their entry texts shortened to fit one "
           "block\n";
  return out;
}

}  // namespace lexora::import

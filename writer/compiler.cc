/*
 * Turns source text into dictionary bytes and back. CompileSource parses the source, refuses or
 * joins repeated head words, rejects head words no look-up can reach, and passes each kept entry
 * through MoveOverflowToExtended before WriteDictionary lays out the file. Each of its loops runs
 * over all entries before giving up, so one build reports as many faults as it can. DumpDictionary
 * reads a file, settles the code page of its texts and prints the entries as source.
 */
#include "writer/compiler.h"

#include <unordered_map>

#include "format/format.h"
#include "platform/codepage.h"
#include "reader/dict_reader.h"
#include "writer/head_word_rules.h"
#include "writer/source_format.h"

namespace lexora {

namespace {

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSeparator(unsigned char c) { return c < 0x20 || c == ';'; }

// The content as the writer's CheckEntry counts it: head-word length byte, head word, the link
// when there is an extended text, and the text.
size_t ContentSize(const WriterEntry& e) {
  return 1 + e.headWord.size() + (e.hasExtended ? DICT_LINK_SIZE : 0) +
         e.text.size();
}

}  // namespace

bool MoveOverflowToExtended(WriterEntry* e, uint8_t kind, unsigned cp,
                            std::string* error) {
  const size_t content = ContentSize(*e);
  if (content <= static_cast<size_t>(DICT_MAX_ENTRY_CONTENT) ||
      e->headWord.size() > 255)
    return true;  // fits, or the writer names the fault
  const std::string tooLong = "the entry is " + std::to_string(content) +
                              " bytes long; at most " +
                              std::to_string(DICT_MAX_ENTRY_CONTENT) +
                              " fit an entry";
  if (kind != DICT_KIND_LETTER_SECTIONS) {
    *error = tooLong + ", and only a file of kind 1 can move the rest into "
                       "an extended text";
    return false;
  }
  if (!IsAsciiLetter(static_cast<unsigned char>(e->headWord[0]))) {
    *error = tooLong + ", and only an entry whose head word begins with a "
                       "letter can have an extended text";
    return false;
  }
  // The room is reckoned as if the link were already there, because after the move the entry
  // always has one; an entry that had no extended text so gives up DICT_LINK_SIZE more bytes than
  // its overflow.
  const size_t limit = DICT_MAX_ENTRY_CONTENT - 1 - e->headWord.size() -
                       DICT_LINK_SIZE;  // text bytes that fit
  const std::string& t = e->text;
  size_t cut = 0, separatorCut = 0;
  // A lead byte of code page cp and the byte after it step as one character, so cut ends at the
  // last character boundary at or below limit and never splits a double-byte character;
  // separatorCut is the last separator at or below limit, past position 0.
  for (size_t i = 0; i < t.size() && i <= limit;) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    cut = i;
    if (i > 0 && IsSeparator(c)) separatorCut = i;
    i += platform::IsLeadByte(cp, c) && i + 1 < t.size() ? 2 : 1;
    if (i <= limit) cut = i;
  }
  // Only a separator in the second half of the room is used: with limit 480, one at 300 becomes
  // the cut, so the moved part begins with it, while one at 100 is passed over.
  if (separatorCut >= limit / 2) cut = separatorCut;
  std::string rest = t.substr(cut);
  // Checked before anything is changed, so a failing entry is left as it was.
  if (rest.find('\0') != std::string::npos) {
    *error = tooLong + ", and the rest holds a NUL byte, which an extended "
                       "text cannot hold";
    return false;
  }
  // An existing extended text follows the moved part after a newline; an empty one simply gives
  // way to it.
  if (e->hasExtended && !e->extended.empty()) rest += "\n" + e->extended;
  e->text.resize(cut);
  e->extended = std::move(rest);
  e->hasExtended = true;
  return true;
}

bool CompileSource(const std::string& source, const std::string& sourceName,
                   const BuildSettings& settings, std::string* file,
                   std::vector<std::string>* errors,
                   std::vector<std::string>* notes) {
  SourceDocument doc;
  std::vector<SourceError> parseErrors;
  if (!ParseSource(source, settings.codePage, kDefaultBuildCodePage, &doc,
                   &parseErrors)) {
    for (const SourceError& e : parseErrors)
      errors->push_back(sourceName + ":" + std::to_string(e.line) + ": " +
                        e.message);
    return false;
  }
  // The command line's kind wins, then the source's, then kDefaultKind; the code page is the one
  // ParseSource left in doc.
  WriterOptions options;
  options.kind = static_cast<uint8_t>(
      settings.kind >= 0 ? settings.kind
                         : doc.kind >= 0 ? doc.kind : kDefaultKind);
  options.codePage = static_cast<uint16_t>(doc.codePage);
  options.preamble = doc.preamble;
  options.preambleRecords = doc.preambleRecords;

  auto where = [&](const SourceEntry& e) {
    return sourceName + ":" + std::to_string(e.line) + ": '" +
           BytesForMessage(e.entry.headWord, doc.codePage) + "': ";
  };
  // Head words no look-up finds, and head words given again.
  std::vector<SourceEntry*> kept;
  // kept points into doc.entries, which no longer grows, so the pointers stay valid; joining
  // changes the first entry in place through them.
  kept.reserve(doc.entries.size());
  std::unordered_map<std::string, size_t> firstOf;  // head word -> kept
  size_t unreachable = 0, repeated = 0, merged = 0;
  bool ok = true;
  for (SourceEntry& e : doc.entries) {
    const std::string why = WhyHeadWordUnreachable(e.entry.headWord,
                                                   doc.codePage);
    if (!why.empty()) {
      if (unreachable++ < kMaxListedBuildErrors)
        errors->push_back(where(e) + "no look-up can find this head word: " +
                          why);
      ok = false;
      continue;
    }
    // Keyed by the exact bytes of the head word and always mapping to the first kept entry, so
    // every later repeat is compared with, and joined to, that one.
    const auto [first, fresh] =
        firstOf.emplace(e.entry.headWord, kept.size());
    if (fresh) {
      kept.push_back(&e);
      continue;
    }
    SourceEntry& earlier = *kept[first->second];
    if (doc.duplicates == Duplicates::kKeep && !settings.mergeDuplicates) {
      kept.push_back(&e);
      continue;
    }
    if (settings.mergeDuplicates || doc.duplicates == Duplicates::kMerge) {
      MergeEntries(&earlier.entry, e.entry);
      if (notes && merged < kMaxListedBuildErrors)
        notes->push_back(where(e) + "joined to its first entry, on line " +
                         std::to_string(earlier.line));
      ++merged;
      continue;
    }
    if (repeated++ < kMaxListedBuildErrors)
      errors->push_back(where(e) + "the head word is given again; its first "
                        "entry is on line " + std::to_string(earlier.line) +
                        ", and a look-up only ever finds that one (join "
                        "them, or build with --merge-duplicates)");
    ok = false;
  }
  // Faults past the listed number are summed in one message: 25 unreachable head words give 20
  // messages and "5 more".
  if (unreachable > kMaxListedBuildErrors)
    errors->push_back(sourceName + ": " +
                      std::to_string(unreachable - kMaxListedBuildErrors) +
                      " more head words no look-up can find");
  if (repeated > kMaxListedBuildErrors)
    errors->push_back(sourceName + ": " +
                      std::to_string(repeated - kMaxListedBuildErrors) +
                      " more head words given again");
  if (notes && merged > kMaxListedBuildErrors)
    notes->push_back(sourceName + ": " +
                     std::to_string(merged - kMaxListedBuildErrors) +
                     " more entries joined to the first entry of their "
                     "head word");
  if (!ok) return false;

  std::vector<WriterEntry> entries;
  entries.reserve(kept.size());
  for (SourceEntry* p : kept) {
    SourceEntry& e = *p;
    // A size that differs afterwards means text was moved, and the difference is the bytes moved.
    const size_t before = e.entry.text.size();
    std::string message;
    if (!MoveOverflowToExtended(&e.entry, options.kind, doc.codePage,
                                &message)) {
      errors->push_back(where(e) + message);
      ok = false;
    } else if (e.entry.text.size() != before && notes) {
      notes->push_back(where(e) + std::to_string(before - e.entry.text.size()) +
                       " bytes of its text moved to its extended text");
    }
    // Pushed even after a failure, so the loop goes on and reports every other entry that cannot
    // be moved.
    entries.push_back(e.entry);
  }
  if (!ok) return false;
  WriterError error;
  if (!WriteDictionary(entries, options, file, &error)) {
    // entries follows the order of kept, so the writer's entry index leads back to a source entry
    // and its line; -1 or an index out of range gives a message for the whole file.
    if (error.entry >= 0 && static_cast<size_t>(error.entry) < kept.size())
      errors->push_back(where(*kept[error.entry]) + error.message);
    else
      errors->push_back(sourceName + ": " + error.message);
    return false;
  }
  return true;
}

bool DumpDictionary(const std::string& file, unsigned codePage,
                    std::string* source, std::vector<std::string>* warnings,
                    std::string* error) {
  DictContents contents;
  if (!ReadDictionary(file, &contents, error)) return false;
  // codePage 0 means none was named; the ANSI code page is then the fallback.
  unsigned cp = codePage ? codePage : platform::AnsiCodePage();
  const unsigned tagged = contents.hasWriterTag ? contents.options.codePage : 0;
  // A supported tagged code page wins over both; an unsupported one is an error when none was
  // named, else a warning, and the named one is used.
  if (tagged != 0) {
    if (platform::IsCodePageSupported(tagged)) {
      cp = tagged;
    } else if (codePage == 0) {
      *error = "the file names code page " + std::to_string(tagged) +
               ", which is not supported; name one with --codepage";
      return false;
    } else {
      warnings->push_back("the file names code page " +
                          std::to_string(tagged) +
                          ", which is not supported; its texts are read as "
                          "code page " + std::to_string(cp));
    }
  }
  if (!platform::IsCodePageSupported(cp)) {
    *error = "code page " + std::to_string(cp) + " is not supported";
    return false;
  }
  SourceDocument doc;
  doc.kind = contents.options.kind;
  doc.codePage = cp;
  doc.preamble = contents.options.preamble;
  doc.preambleRecords = contents.options.preambleRecords;
  doc.entries.reserve(contents.entries.size());
  // Entries are moved out of contents, which is not used again.
  for (WriterEntry& e : contents.entries) {
    SourceEntry s;
    s.entry = std::move(e);
    doc.entries.push_back(std::move(s));
  }
  *source = PrintSource(doc);
  return true;
}

}  // namespace lexora

// Writes the starting corpora of the fuzz targets into DIR/engine,
// DIR/reader, DIR/reference, DIR/source, DIR/protocol and DIR/strategies:
// small dictionaries written by our writer, small source texts, DICT
// sessions and MATCH words and patterns.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "component/suggest_companion.h"
#include "writer/compiler.h"
#include "writer/dict_writer.h"

namespace {

namespace fs = std::filesystem;
using lexora::WriterEntry;
using lexora::WriterOptions;

WriterEntry Plain(const std::string& head, const std::string& text) {
  WriterEntry e;
  e.headWord = head;
  e.text = text;
  return e;
}

WriterEntry Linked(const std::string& head, const std::string& text,
                   const std::string& extended) {
  WriterEntry e = Plain(head, text);
  e.hasExtended = true;
  e.extended = extended;
  return e;
}

bool Put(const fs::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

struct Dict {
  std::vector<WriterEntry> entries;
  WriterOptions options;
  std::string word;  // looked up by the engine target
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  for (const char* sub : {"engine", "reader", "reference", "source", "protocol",
                          "strategies", "dictd", "stardict", "companion"})
    fs::create_directories(root / sub);

  const std::string pos = "\x01";  // a part-of-speech marker
  const std::string phon = "\x19";
  std::vector<Dict> dicts;
  {
    Dict d;
    d.entries = {Plain("hello", phon + "he'lou" + phon + pos + "greeting"),
                 Plain("help", pos + "aid\x1a"), Plain("run", "\x03move fast")};
    d.word = "hello";
    dicts.push_back(d);
  }
  {
    Dict d;
    d.options.kind = 1;
    d.options.codePage = 1252;
    d.entries = {Linked("apple", pos + "fruit", "grows on trees"),
                 Linked("Apples", pos + "more fruit", ""),
                 Plain("apply", "\x05put to use"),
                 Linked("zebra", pos + "striped", "Africa"),
                 Plain("a", pos + "letter"), Plain("ab", pos + "two")};
    d.word = "apples";
    dicts.push_back(d);
  }
  {
    Dict d;
    d.options.kind = 1;
    d.options.preamble = true;
    d.options.preambleRecords = 1;
    d.options.codePage = 936;
    std::string longText(400, 'x');
    d.entries = {Plain("walk", pos + longText),
                 Plain(std::string(250, 'w'), pos + "long head word"),
                 Plain("walked", "\x02\xd6\xd0\xce\xc4"),
                 Plain("walking", pos + "going"),
                 Linked("walks", pos + "goes", std::string(300, 'e'))};
    d.word = "walking";
    dicts.push_back(d);
  }
  {
    Dict d;
    for (char a = 'a'; a <= 'd'; ++a)
      for (char b = 'a'; b <= 'c'; ++b)
        for (char c = 'a'; c <= 'c'; ++c)
          d.entries.push_back(Plain(std::string{a, b, c, 'x'}, pos + "w"));
    d.entries.push_back(Plain("1st", pos + "first"));
    d.word = "bbcx";
    dicts.push_back(d);
  }

  {
    // At the limits: a letter section of nearly 65535 bytes of extended
    // texts of 4095 bytes, and one block as large as the writer allows.
    Dict d;
    d.options.kind = 1;
    for (int i = 0; i < 15; ++i)
      d.entries.push_back(Linked("ln" + std::to_string(10 + i), pos + "l",
                                 std::string(4095, static_cast<char>('a' + i))));
    std::string file;
    lexora::WriterError error;
    for (int i = 0;; ++i) {
      d.entries.push_back(
          Plain("bigg" + std::to_string(1000 + i), pos + std::string(490, 'b')));
      if (!lexora::WriteDictionary(d.entries, d.options, &file, &error)) {
        d.entries.pop_back();
        break;
      }
    }
    d.word = "bigg1003";
    dicts.push_back(d);
  }

  int n = 0;
  for (const Dict& d : dicts) {
    std::string file;
    lexora::WriterError error;
    if (!lexora::WriteDictionary(d.entries, d.options, &file, &error)) {
      std::fprintf(stderr, "writer refused seed %d: %s\n", n,
                   error.message.c_str());
      return 1;
    }
    const std::string name = "seed" + std::to_string(n++);
    std::string engineInput(1, static_cast<char>(d.word.size()));
    engineInput += d.word + file;
    // A script of every kind of call, the word, its upper-case form, a
    // longer one and a prefix, then the file.
    std::string upper = d.word;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    const std::string script("\x00\x09\x12\x1b\x24\x2d\x36\x05\x06\x0a\x3f", 11);
    std::string referenceInput(1, static_cast<char>(script.size()));
    referenceInput += script;
    for (const std::string& w :
         {d.word, upper, d.word + "s", d.word.substr(0, d.word.size() / 2)}) {
      referenceInput += std::string(1, static_cast<char>(w.size())) + w;
    }
    referenceInput += file;
    if (!Put(root / "engine" / name, engineInput) ||
        !Put(root / "reader" / name, file) ||
        !Put(root / "reference" / name, referenceInput))
      return 1;
  }

  std::string han;  // U+4E2D three hundred times, with a blank now and then
  for (int i = 0; i < 300; ++i) han += i % 40 == 39 ? "; " : "\xe4\xb8\xad";
  const std::vector<std::string> sources = {
      "# A small dictionary.\n%kind 1\n%codepage 1252\n\nhello\n  /he'lou/\n"
      "  n. greeting...;\n  v. hail\n  = \"Hello\" is first recorded.\n"
      "  = It replaced \"hollo\".\n\nrun\n  /r^n/\n  vi. move fast\n"
      "  - ; see also: race\n\ncaf\xc3\xa9\n  n. a small restaurant\n",
      "%kind 0\n%preamble 2\nword\n\tn. a \\x01 byte\\\\ and \\. dot\n",
      "%codepage 936\n\xe4\xb8\xad\n  n. middle\nzhong\n  = \xe4\xb8\xad\n",
      "bad line\n  q. unknown\n%kind 7\n",
      "long\n  n. " + std::string(600, 'y') + "\n",
      "%codepage 936\nlong\n  n. " + han + "\n"};
  n = 0;
  for (const std::string& s : sources) {
    for (char settings : {'\0', '\x05'}) {
      std::string input(1, settings);
      input += s;
      if (!Put(root / "source" / ("seed" + std::to_string(n++)), input))
        return 1;
    }
  }

  // DICT sessions: every command once, then quoting and odd lines.
  const std::vector<std::string> sessions = {
      "CLIENT fuzz\r\nSHOW DB\r\nSHOW STRAT\r\nSHOW INFO one\r\nSHOW SERVER\r\n"
      "STATUS\r\nHELP\r\nDEFINE * run\r\nDEFINE ! run\r\nDEFINE one .dot\r\n"
      "MATCH * exact run\r\nMATCH one prefix ru\r\nMATCH * lev rnu\r\n"
      "MATCH ! lemma running\r\nMATCH * . x\r\nOPTION MIME\r\nDEFINE * run\r\n"
      "QUIT\r\n",
      "define one \"wolf spider\"\nmatch * prefix 'don\\'t'\nshow db\n\t\n"
      "DEFINE\nMATCH one\nSHOW\nBOGUS x\nDEFINE \"open\n",
  };
  for (size_t i = 0; i < sessions.size(); ++i)
    if (!Put(root / "protocol" / ("seed" + std::to_string(i)), sessions[i])) return 1;

  // MATCH words: a strategy byte (in the order of the walking strategies:
  // nprefix, substring, suffix, re, regexp, soundex, word, first, last), a
  // limit byte, the word or pattern.
  const std::vector<std::string> matches = {
      std::string("\x00\x0a") + "1#2#ab", std::string("\x01\x0a") + "o",
      std::string("\x02\x0a") + "der", std::string("\x03\x0a") + "^(a|aa)+$",
      std::string("\x03\x05") + "[[:alpha:]]{2,}( |-)",
      std::string("\x04\x0a") + "^\\(a\\)\\1",
      std::string("\x04\x0a") + "o\\+u\\{1,2\\}[]x]*",
      std::string("\x05\x0a") + "Rupert", std::string("\x06\x0a") + "spider",
      std::string("\x07\x0a") + "wolf", std::string("\x08\x01") + "lee",
  };
  for (size_t i = 0; i < matches.size(); ++i)
    if (!Put(root / "strategies" / ("seed" + std::to_string(i)), matches[i]))
      return 1;

  // Import sources: a flag byte (0: the body as it is), each file but the
  // last after a two-byte length, then the body.
  auto piece = [](const std::string& bytes) {
    return std::string{static_cast<char>(bytes.size() & 0xFF),
                       static_cast<char>(bytes.size() >> 8)} + bytes;
  };
  // A dictd database: its index lines point into the body.
  std::string dictdIndex, dictdBody;
  auto define = [&](const std::string& word, const std::string& text) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto number = [](size_t v) {
      std::string n;
      do {
        n.insert(n.begin(), kDigits[v % 64]);
        v /= 64;
      } while (v != 0);
      return n;
    };
    dictdIndex += word + "\t" + number(dictdBody.size()) + "\t" +
                  number(text.size()) + "\n";
    dictdBody += text;
  };
  define("00-database-short", "00-database-short\n  Seed\n");
  define("cat", "cat /k\xC3\xA6t/\n  n. an animal\n");
  define("Bear", "Bear \\Bear\\ (b[^a]r), v. t. [imp. Bore.]\n   1. To carry.\n");
  define("bear", "All fours \\All fours\\ the legs of a bear.\n");
  if (!Put(root / "dictd" / "seed0",
           std::string(1, '\0') + piece(dictdIndex) + dictdBody))
    return 1;
  // .idx entries: head word, NUL, offset and size, big-endian.
  auto entry = [](const std::string& word, unsigned offset, unsigned size) {
    std::string e = word + std::string(1, '\0');
    for (unsigned v : {offset, size})
      for (int shift = 24; shift >= 0; shift -= 8)
        e.push_back(static_cast<char>((v >> shift) & 0xFF));
    return e;
  };
  const std::string typed = "t'&pl\0ma fruit\0g<b>bold</b> &amp; more";
  const std::string typedIdx = entry("apple", 0, static_cast<unsigned>(typed.size()));
  const std::string typedIfo =
      "StarDict's dict ifo file\nversion=2.4.2\nbookname=Seed\nwordcount=1\n"
      "idxfilesize=" + std::to_string(typedIdx.size()) + "\n";
  if (!Put(root / "stardict" / "seed0",
           std::string(1, '\0') + piece(typedIfo) + piece(typedIdx) + typed))
    return 1;
  const std::string same = "a fruitanother";
  const std::string sameIdx = entry("apple", 0, 7) + entry("pear", 7, 7);
  const std::string sameIfo =
      "StarDict's dict ifo file\nbookname=Same\nwordcount=2\n"
      "sametypesequence=m\n";
  if (!Put(root / "stardict" / "seed1",
           std::string(1, '\0') + piece(sameIfo) + piece(sameIdx) + same))
    return 1;
  // Synonyms: a word, NUL and the number of the .idx entry it names.
  const std::string syn = std::string("pome\0\0\0\0\0", 9) +
                          std::string("pear\0\0\0\0\1", 9) +
                          std::string("poire\0\0\0\0\1", 10);
  if (!Put(root / "stardict" / "seed2",
           std::string(1, '\2') + piece(sameIfo + "synwordcount=3\n") +
               piece(sameIdx) + piece(syn) + same))
    return 1;

  // Suggestion data of a few words, some of them folding alike; an even
  // size and an odd one, as the target seals the header of an odd one.
  std::vector<lexora::SuggestionWord> words;
  for (const char* w : {"the", "The", "night", "enough", "phone", "running",
                        "ran", "cafe", "walked", "a"}) {
    lexora::SuggestionWord sw;
    sw.utf8 = w;
    for (const char* c = w; *c != '\0'; ++c)
      sw.folded += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c + 32 : *c);
    sw.commonness = static_cast<float>(sw.folded.size());
    sw.flags = sw.folded == "walked" ? lexora::kSuggestionWordIsForm : 0;
    words.push_back(sw);
  }
  std::string data = lexora::BuildSuggestionData(words, lexora::DictionaryTie{});
  if (!Put(root / "companion" / "seed0", data)) return 1;
  data += '\0';
  if (!Put(root / "companion" / "seed1", data)) return 1;
  return 0;
}

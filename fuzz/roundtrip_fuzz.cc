// A file that passes every check, read back and written again by our
// writer, must answer every look-up and word-list step as the original
// does. Input: a length-prefixed word, then the bytes of the file.
//
// The words compared are bounded in number, fewer for a large file (whose
// blocks each look-up may scan whole), so that a run stays near a
// millisecond.
#include <cctype>
#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "format/format_decode.h"
#include "fuzz/fuzz_util.h"
#include "reader/dict_check.h"
#include "reader/dict_reader.h"
#include "writer/dict_writer.h"

namespace {

using lexora::fuzz::TakePiece;

struct Answer {
  uint16_t result = 0;
  std::string records;
};

// The records of a lookup. An empty extended-text record is left out: the
// copy of a linked entry whose link leads into no letter section has none.
Answer Ask(CDictEngine& engine, const std::string& word, uint16_t flag) {
  Answer a;
  int size = 0;
  a.result = engine.Lookup(word.c_str(), nullptr, &size, flag);
  if (a.result != DICT_OK) return a;
  LEXORA_FUZZ_REQUIRE(size >= 0 && size <= (1 << 20), "sensible size");
  std::string buffer(static_cast<size_t>(size), '\0');
  int filled = size;
  a.result = engine.Lookup(
      word.c_str(), reinterpret_cast<unsigned char*>(buffer.data()), &filled,
      flag);
  LEXORA_FUZZ_REQUIRE(a.result == DICT_OK && filled == size,
                      "the fill call gives what the size call reported");
  lexora::engine::ResultRecordIterator records(
      reinterpret_cast<const unsigned char*>(buffer.data()), buffer.size());
  for (lexora::engine::ResultRecord r; records.Next(&r);) {
    if (!(r.type == DICT_REC_EXTENDED && r.length == 0))
      a.records.append(buffer, r.offset, r.size());
  }
  // A record cut off by the end is kept as it is.
  a.records.append(buffer, records.position(), std::string::npos);
  return a;
}

std::string Steps(CDictEngine& engine, const std::string& word) {
  std::string trace;
  char* current = nullptr;
  WordList** list = engine.GetWordList(word.c_str(), &current);
  if (list == nullptr) return "no list";
  trace += std::string("[") + (current ? current : "(null)") + "]";
  // Steps back retrace the steps forward.
  std::vector<std::string> forward = {current ? current : "(null)"};
  char* w = nullptr;
  for (int i = 0; i < 12; ++i) {
    const int r = engine.NextWord(list, &w);
    trace += " +" + std::to_string(r) + (r && w ? w : "");
    if (!r) break;
    forward.push_back(w ? w : "(null)");
  }
  for (int i = 0; i < 24; ++i) {
    const int r = engine.PrevWord(list, &w);
    trace += " -" + std::to_string(r) + (r && w ? w : "");
    if (!r) break;
    if (forward.size() >= 2) {
      forward.pop_back();
      LEXORA_FUZZ_REQUIRE(w != nullptr && forward.back() == w,
                          "a step back returns to the word before");
    }
  }
  engine.FreeWordList(0);
  return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string word = TakePiece(data, size, 63);
  const std::string file(reinterpret_cast<const char*>(data), size);
  if (lexora::CheckDictionary(file, 0).problemCount != 0) return 0;
  lexora::DictContents contents;
  std::string error;
  LEXORA_FUZZ_REQUIRE(lexora::ReadDictionary(file, &contents, &error),
                      "a file that passes the checks reads");
  std::string copy;
  lexora::WriterError writeError;
  LEXORA_FUZZ_REQUIRE(lexora::WriteDictionary(contents.entries,
                                              contents.options, &copy,
                                              &writeError),
                      "a file that passes the checks can be written again");

  const std::string original = lexora::fuzz::ScratchPath();
  const std::string rewritten = original + ".copy";
  if (!lexora::fuzz::WriteScratch(file)) return 0;
  std::FILE* f = std::fopen(rewritten.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(copy.data(), 1, copy.size(), f);
  std::fclose(f);

  CDictEngine a, b;
  const uint16_t openA = a.Open(original.c_str());
  const uint16_t openB = b.Open(rewritten.c_str());
  LEXORA_FUZZ_REQUIRE(openA == openB, "both files open alike");
  if (openA != DICT_OK) return 0;

  // For a large file: the word and one head word, as it is.
  const bool large = file.size() > (16 << 10);
  const size_t heads = large ? 1 : 8;
  std::vector<std::string> words = {word};
  for (size_t i = 0; i < contents.entries.size() && i < heads; ++i) {
    const std::string& h = contents.entries[i].headWord;
    words.push_back(h);
    if (large) break;
    std::string upper = h;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    words.push_back(upper);
    words.push_back(h.substr(0, 3));
    words.push_back(h + "x");
  }
  for (const std::string& w : words) {
    for (uint16_t flag = 0; flag < 4; ++flag) {
      const Answer x = Ask(a, w, flag);
      const Answer y = Ask(b, w, flag);
      LEXORA_FUZZ_REQUIRE(x.result == y.result, "same lookup result");
      LEXORA_FUZZ_REQUIRE(x.records == y.records, "same result records");
    }
  }
  for (size_t i = 0; i < words.size() && i < (large ? 1 : 5); ++i)
    LEXORA_FUZZ_REQUIRE(Steps(a, words[i]) == Steps(b, words[i]),
                        "same word-list steps");
  return 0;
}

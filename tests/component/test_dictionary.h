// A CDictionary whose engine is a script: it holds a set of head words with
// their result records, answers the two-call protocol from them and keeps
// every call it gets, so tests can see what the object asks of its engine.
#ifndef LEXORA_TESTS_COMPONENT_TEST_DICTIONARY_H_
#define LEXORA_TESTS_COMPONENT_TEST_DICTIONARY_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component/dictionary.h"
#include "engine/dict_engine.h"
#include "platform/bstr.h"

namespace lexora::test {

struct EngineCall {
  std::string word;
  bool fill;  // false: size call with a null buffer
  uint16_t flag;

  bool operator==(const EngineCall& o) const {
    return word == o.word && fill == o.fill && flag == o.flag;
  }
};

// What the scripted engine holds and what happened to it. Owned by the
// test, so it outlives the engine that the object deletes.
struct EngineScript {
  // Head words (matched with A-Z folded, as comparison mode 2 does) and the
  // result records that a lookup of them gives.
  std::map<std::string, std::string> entries;
  uint16_t openResult = 0;
  // Engine creation runs out of memory while this is set.
  bool failCreate = false;
  // Overrides for the next lookups: a size to report instead of the
  // records' size (in the size call, or in the fill call after writing the
  // records), a failing fill, an exception.
  std::optional<int> reportedSize;
  std::optional<int> fillReportedSize;
  bool failFill = false;
  bool throwInLookup = false;

  std::vector<std::string> openPaths;
  int closeCalls = 0;
  int enginesCreated = 0;
  bool engineDestroyed = false;
  std::vector<EngineCall> calls;

  // The calls whose flag is 2 and that ask for a size only: the tries of
  // the inflection fallback (and a host lookup with flag 2).
  std::vector<std::string> SizeTries() const;
};

class ScriptedEngine : public CDictEngineBase {
 public:
  explicit ScriptedEngine(EngineScript* script) : script_(script) {}
  ~ScriptedEngine() override { script_->engineDestroyed = true; }

  uint16_t Open(const char* path) override;
  uint16_t Lookup(const char* word, unsigned char* buffer, int* size,
                  uint16_t flag) override;
  uint16_t Close() override;

 private:
  EngineScript* script_;
};

class TestDictionary : public CDictionary {
 public:
  explicit TestDictionary(EngineScript* script) : script_(script) {}

 protected:
  CDictEngineBase* CreateEngine() override;

 private:
  EngineScript* script_;
};

// A plain entry record: type 0, length, head-word length, head word, text.
std::string EntryRecord(const std::string& head, const std::string& text);
// A record of any type with the given payload.
std::string Record(uint8_t type, const std::string& payload);

// A BSTR of UTF-16 units, freed with the object.
UniqueBstr MakeBstr(const std::u16string& s);
// The UTF-16 units of a BSTR (all of them, NULs included).
std::u16string BstrUnits(BSTR s);

// The texts a host reads after a lookup, through the three getters.
struct Texts {
  std::u16string title, phonetic, explain;
  bool operator==(const Texts& o) const {
    return title == o.title && phonetic == o.phonetic && explain == o.explain;
  }
};
Texts ReadTexts(CDictionary& d);

}  // namespace lexora::test

// Reads the open count of a CDictionary, which no method shows.
class CDictionaryProbe {
 public:
  static int32_t OpenCount(const CDictionary& d) { return d.m_nOpenCount; }
};

#endif  // LEXORA_TESTS_COMPONENT_TEST_DICTIONARY_H_

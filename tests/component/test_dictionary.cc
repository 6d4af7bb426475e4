/*
 * Implements the scripted engine and its helpers. ScriptedEngine records each Open, Close and
 * Lookup it gets into the EngineScript that the test owns, and answers lookups from the script's
 * entries and its size and failure overrides. TestDictionary gives the object a new ScriptedEngine
 * on each CreateEngine, unless creation is set to fail. Record and EntryRecord build result-record
 * bytes, and the BSTR helpers with ReadTexts turn the object's texts into UTF-16 units that tests
 * can compare.
 */
#include "tests/component/test_dictionary.h"

#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "format/format.h"

namespace lexora::test {

namespace {

// Folds each byte with FoldAsciiCase, so a lookup matches a script head word whatever the case of
// either.
std::string Folded(const char* s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(FoldAsciiCase(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Keeps the order of the calls, and repeats when the object asks for the same word twice.
std::vector<std::string> EngineScript::SizeTries() const {
  std::vector<std::string> out;
  for (const EngineCall& c : calls)
    if (!c.fill && c.flag == 2) out.push_back(c.word);
  return out;
}

uint16_t ScriptedEngine::Open(const char* path) {
  script_->openPaths.push_back(path);
  return script_->openResult;
}

uint16_t ScriptedEngine::Close() {
  ++script_->closeCalls;
  return 0;
}

uint16_t ScriptedEngine::Lookup(const char* word, unsigned char* buffer,
                                int* size, uint16_t flag) {
  // A null word is refused before it is recorded, so it leaves nothing in calls.
  if (word == nullptr) return DICT_ERR_PARAM;
  // Recorded before the throw and the flag check, so calls that then fail still show in the log.
  script_->calls.push_back({word, buffer != nullptr, flag});
  if (script_->throwInLookup) throw std::runtime_error("engine failure");
  if (flag > 2) return DICT_ERR_PARAM;
  const std::string key = Folded(word);
  for (const auto& [head, records] : script_->entries) {
    if (Folded(head.c_str()) != key) continue;
    if (buffer == nullptr) {
      *size = script_->reportedSize.value_or(static_cast<int>(records.size()));
      return 0;
    }
    if (script_->failFill) return DICT_ERR_NOTFOUND;
    // Like the real engine, the fill takes the size it is given as the
    // buffer's capacity and never writes past it.
    if (static_cast<int>(records.size()) > *size) return DICT_ERR_NOTFOUND;
    std::memcpy(buffer, records.data(), records.size());
    *size = script_->fillReportedSize.value_or(static_cast<int>(records.size()));
    return 0;
  }
  // Reached when no head word folds to the same key, in both the size call and the fill call.
  return DICT_ERR_NOTFOUND;
}

CDictEngineBase* TestDictionary::CreateEngine() {
  // No engine is counted in enginesCreated when creation fails.
  if (script_->failCreate) return nullptr;
  ++script_->enginesCreated;
  return new ScriptedEngine(script_);
}

// Layout: type byte, then payload length as two bytes, low byte first, then the payload; e.g. a
// 300-byte payload gives length bytes 0x2C, 0x01.
std::string Record(uint8_t type, const std::string& payload) {
  std::string r(1, static_cast<char>(type));
  r.push_back(static_cast<char>(payload.size() & 0xFF));
  r.push_back(static_cast<char>(payload.size() >> 8));
  return r + payload;
}

std::string EntryRecord(const std::string& head, const std::string& text) {
  // The head-word length takes one byte, so only heads of up to 255 bytes keep their true length.
  return Record(DICT_REC_ENTRY,
                std::string(1, static_cast<char>(head.size())) + head + text);
}

UniqueBstr MakeBstr(const std::u16string& s) {
  return UniqueBstr(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.data()),
                                      static_cast<unsigned int>(s.size())));
}

std::u16string BstrUnits(BSTR s) {
  if (s == nullptr) return std::u16string();
  // SysStringLen gives the full length, so embedded NULs are kept rather than ending the text.
  return std::u16string(reinterpret_cast<const char16_t*>(s), SysStringLen(s));
}

Texts ReadTexts(CDictionary& d) {
  UniqueBstr title, phonetic, explain;
  Texts t;
  // Every getter must succeed and give a non-null BSTR, even for an empty text; BstrUnits would
  // turn a null into an empty string and hide it.
  EXPECT_EQ(d.GetTitle(title.put()), S_OK);
  EXPECT_EQ(d.GetPhonetic(phonetic.put()), S_OK);
  EXPECT_EQ(d.GetExplain(explain.put()), S_OK);
  EXPECT_NE(title.get(), nullptr);
  EXPECT_NE(explain.get(), nullptr);
  EXPECT_NE(phonetic.get(), nullptr);
  t.title = BstrUnits(title.get());
  t.phonetic = BstrUnits(phonetic.get());
  t.explain = BstrUnits(explain.get());
  return t;
}

}  // namespace lexora::test

// CDictionary: opening and closing through the engine, the lookup itself
// and the three texts at the interface.
#include "component/dictionary.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "component/default_path.h"
#include "component/inflection.h"
#include "engine/dict_engine.h"
#include "format/format.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/module_path.h"
#include "platform/text.h"

namespace {

// The work buffer of a lookup: a word of kWorkBufferSize - 1 bytes or more
// in the ANSI code page is never looked up.
constexpr int kWorkBufferSize = 512;
// A new result buffer gets this much more than the result needs.
constexpr size_t kResultSlack = 64;

// A byte count given as a signed number: one below 0 counts nothing.
size_t ByteCount(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// The units of s up to its first NUL character.
size_t UnitsBeforeNul(BSTR s) {
  const unsigned int n = SysStringLen(s);
  size_t i = 0;
  while (i < n && s[i] != 0) ++i;
  return i;
}

// A new BSTR holding text (code page cp) in UTF-16. What *out held is
// overwritten, not freed; it is null when no string could be made.
HRESULT TextToBstr(unsigned int cp, const char* text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    BSTR s = lexora::CodePageToBstr(cp, text, std::strlen(text));
    if (s == nullptr) return E_OUTOFMEMORY;
    *out = s;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The engine as the indexed format's engine, for what only it records;
// null for another engine (the ones tests make).
CDictEngine* IndexedEngine(CDictEngineBase* engine) {
  return dynamic_cast<CDictEngine*>(engine);
}

}  // namespace

CDictionary::CDictionary()
    : m_pEngine(nullptr),
      m_pResult(nullptr),
      m_nResultLen(0),
      m_szTitle{},
      m_szPhonetic{},
      m_szExplain{},
      m_nOpenCount(0),
      m_bEngineOpen(false) {}

CDictionary::~CDictionary() {
  delete m_pEngine;
  m_pEngine = nullptr;
  std::free(m_pResult);
  m_pResult = nullptr;
}

CDictEngineBase* CDictionary::CreateEngine() {
  try {
    return new (std::nothrow) CDictEngine();
  } catch (...) {
    return nullptr;
  }
}

HRESULT CDictionary::get_SrcLanguageId(LONG*) { return S_OK; }
HRESULT CDictionary::put_SrcLanguageId(LONG) { return S_OK; }
HRESULT CDictionary::get_DestLanguageId(LONG*) { return S_OK; }
HRESULT CDictionary::put_DestLanguageId(LONG) { return S_OK; }

HRESULT CDictionary::Open(BSTR bstrPath) {
  try {
    std::string path;
    if (bstrPath == nullptr) {
      char moduleName[lexora::kModulePathRoom];
      const size_t n =
          lexora::platform::ModuleFileName(moduleName, sizeof(moduleName));
      // A name that filled the buffer was cut and names another file.
      if (n == 0 || n >= sizeof(moduleName)) return E_OUTOFMEMORY;
      char defaultPath[lexora::kModulePathRoom];
      if (!lexora::MakeDefaultDictionaryPath(
              moduleName, lexora::platform::PathSeparator(),
              lexora::platform::ModuleNameCodePage(), defaultPath,
              sizeof(defaultPath)))
        return E_OUTOFMEMORY;
      path = defaultPath;
    } else {
      path = lexora::platform::PathFromWide(bstrPath, UnitsBeforeNul(bstrPath));
    }
    if (m_pEngine == nullptr) {
      m_pEngine = CreateEngine();
      if (m_pEngine == nullptr) return E_OUTOFMEMORY;
    }
    if (m_pEngine->Open(path.c_str()) != DICT_OK) {
      // The engine released whatever it held before it tried.
      m_bEngineOpen = false;
      return S_FALSE;
    }
    ++m_nOpenCount;
    m_bEngineOpen = true;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CDictionary::Close() {
  // A Close with nothing left to match keeps the count at 0.
  if (m_pEngine != nullptr && m_nOpenCount > 0) {
    --m_nOpenCount;
    if (m_nOpenCount == 0) {
      m_pEngine->Close();
      m_bEngineOpen = false;
    }
  }
  return S_OK;
}

HRESULT CDictionary::Lookup(BSTR bstrWord, LONG lFlag) {
  try {
    m_bLastFormHeld = false;
    m_bLastFormReduced = false;
    if (m_pEngine == nullptr || m_nOpenCount <= 0 || !m_bEngineOpen ||
        bstrWord == nullptr)
      return S_FALSE;
    if (SysStringLen(bstrWord) == 0) return S_FALSE;
    // No head word holds a NUL: a word that does is found nowhere, rather
    // than taken for the shorter word before its NUL.
    if (UnitsBeforeNul(bstrWord) != SysStringLen(bstrWord)) return S_FALSE;
    // Head words are English: a word beginning with U+00FF or above has
    // none.
    if (bstrWord[0] >= 255) return S_FALSE;
    const std::string word = lexora::platform::WideToCodePage(
        CodePage(), bstrWord, UnitsBeforeNul(bstrWord));
    if (word.size() >= static_cast<size_t>(kWorkBufferSize) - 1)
      return S_FALSE;

    char work[kWorkBufferSize];
    m_bLastFormHeld = FindInflectedForm(word.c_str(), work, kWorkBufferSize) != 0;
    m_bLastFormReduced = word != work;

    const uint16_t flag = static_cast<uint16_t>(lFlag);
    int length = 0;
    if (m_pEngine->Lookup(work, nullptr, &length, flag) != DICT_OK)
      return S_FALSE;
    if (length <= 0) return S_FALSE;
    // After a failed allocation the buffer is null whatever the length.
    if (length > m_nResultLen || m_pResult == nullptr) {
      std::free(m_pResult);
      m_pResult = static_cast<unsigned char*>(
          std::malloc(static_cast<size_t>(length) + kResultSlack));
    }
    m_nResultLen = length;
    if (m_pResult == nullptr) return S_FALSE;
    // The fill call gets the reported size as the buffer's capacity.
    if (m_pEngine->Lookup(work, m_pResult, &length, flag) != DICT_OK)
      return S_FALSE;
    if (length <= 0 || length > m_nResultLen) return S_FALSE;
    m_nResultLen = length;

    m_LastRecords.assign(m_pResult, m_pResult + m_nResultLen);
    FormatResult();
    return S_OK;
  } catch (...) {
    return S_FALSE;
  }
}

HRESULT CDictionary::GetTitle(BSTR* bstrTitle) {
  return TextToBstr(CodePage(), m_szTitle, bstrTitle);
}

HRESULT CDictionary::GetExplain(BSTR* bstrExplain) {
  return TextToBstr(CodePage(), m_szExplain, bstrExplain);
}

HRESULT CDictionary::GetPhonetic(BSTR* bstrPhonetic) {
  return TextToBstr(CodePage(), m_szPhonetic, bstrPhonetic);
}

const unsigned char* CDictionary::LastResult() const {
  return m_LastRecords.empty() ? nullptr : m_LastRecords.data();
}

int32_t CDictionary::LastResultLength() const {
  return static_cast<int32_t>(m_LastRecords.size());
}

bool CDictionary::SetCodePage(unsigned int codePage) {
  if (codePage != 0 && !lexora::platform::IsCodePageSupported(codePage))
    return false;
  m_nCodePage = codePage;
  return true;
}

unsigned int CDictionary::CodePage() const {
  return m_nCodePage != 0 ? m_nCodePage : lexora::platform::AnsiCodePage();
}

lexora::engine::OpenFailure CDictionary::LastOpenFailure() const {
  if (m_pEngine == nullptr)
    return {.step = lexora::engine::OpenStep::kNoMemory};
  const CDictEngine* engine = IndexedEngine(m_pEngine);
  return engine != nullptr ? engine->LastOpenFailure()
                           : lexora::engine::OpenFailure();
}

unsigned int CDictionary::RecordedCodePage() const {
  const CDictEngine* engine = IndexedEngine(m_pEngine);
  return engine != nullptr && m_bEngineOpen ? engine->RecordedCodePage() : 0;
}

WordList** CDictionary::GetWordList(const char* word, char** currentWord) {
  if (m_pEngine == nullptr || !m_bEngineOpen) return nullptr;
  return m_pEngine->GetWordList(word, currentWord);
}

int CDictionary::NextWord(WordList** list, char** word) {
  if (m_pEngine == nullptr || !m_bEngineOpen) return 0;
  return m_pEngine->NextWord(list, word);
}

int CDictionary::PrevWord(WordList** list, char** word) {
  if (m_pEngine == nullptr || !m_bEngineOpen) return 0;
  return m_pEngine->PrevWord(list, word);
}

bool CDictionary::StepReadFailed() const {
  const CDictEngine* engine = IndexedEngine(m_pEngine);
  return engine != nullptr && engine->StepReadFailed();
}

// The inflection fallback and the formatter, over the engine and the
// object's own fields.

int CDictionary::FindInflectedForm(const char* word, char* buffer,
                                   int bufferSize) {
  return lexora::FindInflectedForm(
             word, buffer, bufferSize,
             [this](const char* form) { return WordExists(form); })
             ? 1
             : 0;
}

bool CDictionary::WordExists(const char* candidate) {
  if (m_pEngine == nullptr) return false;
  int size = 0;
  return m_pEngine->Lookup(candidate, nullptr, &size, 2) == DICT_OK;
}

lexora::EntryTextFields CDictionary::TextFields() {
  return {m_szTitle, m_szPhonetic, m_szExplain, CodePage()};
}

void CDictionary::FormatResult() {
  lexora::FormatResult(m_pResult, ByteCount(m_nResultLen), TextFields(),
                       m_FieldRoom);
}

void CDictionary::FormatEntry(const unsigned char* payload, int length) {
  lexora::FormatEntry(payload, ByteCount(length), TextFields(), m_FieldRoom);
}

void CDictionary::SplitEntryText(const unsigned char* text, int length) {
  lexora::SplitEntryText(text, ByteCount(length), TextFields(), m_FieldRoom);
}

bool CDictionary::IsSeparator(unsigned char c, unsigned char phoneticState) {
  return lexora::IsSeparator(c, phoneticState);
}

void CDictionary::AppendSegment(const unsigned char* segment, int length,
                                unsigned char openingByte) {
  lexora::AppendSegment(segment, ByteCount(length), openingByte, TextFields(),
                        m_FieldRoom);
}

char* CDictionary::ExpandEllipses(const unsigned char* bytes, int count) {
  return count < 0 ? nullptr
                   : lexora::ExpandEllipses(bytes, ByteCount(count)).release();
}

void CDictionary::AppendMbcs(char* dest, size_t destSize, const char* source,
                             int count) {
  if (dest == nullptr) return;
  lexora::AppendMbcs({dest, destSize}, source, ByteCount(count),
                     lexora::platform::AnsiCodePage());
}

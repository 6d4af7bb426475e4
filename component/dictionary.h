// CDictionary: the object behind the automation class Dictionary. It opens
// a dictionary through its engine, reduces inflected words, looks them up
// and formats the entry found into a title, a phonetic text and an
// explanation. Methods return S_OK, S_FALSE or E_OUTOFMEMORY only.
//
// The COM server wraps this class; the command-line tool drives it
// directly. An object is used by one thread at a time.
#ifndef LEXORA_COMPONENT_DICTIONARY_H_
#define LEXORA_COMPONENT_DICTIONARY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "component/entry_format.h"
#include "engine/open_failure.h"
#include "platform/win_types.h"

class CDictEngineBase;
struct WordList;

class CDictionary {
 public:
  CDictionary();
  CDictionary(const CDictionary&) = delete;
  CDictionary& operator=(const CDictionary&) = delete;
  virtual ~CDictionary();

  // IDictionary, in the order of its table of operations.
  HRESULT get_SrcLanguageId(LONG* pVal);
  HRESULT put_SrcLanguageId(LONG newVal);
  HRESULT get_DestLanguageId(LONG* pVal);
  HRESULT put_DestLanguageId(LONG newVal);
  HRESULT Lookup(BSTR bstrWord, LONG lFlag);
  HRESULT GetTitle(BSTR* bstrTitle);
  HRESULT GetExplain(BSTR* bstrExplain);
  HRESULT GetPhonetic(BSTR* bstrPhonetic);
  HRESULT Open(BSTR bstrPath);
  HRESULT Close();

  // For C++ callers only (not part of IDictionary): the result records of
  // the last successful lookup and their length (null and 0 before the
  // first one). A failed lookup leaves them as they were, like the texts.
  // The pointer is borrowed and valid until the next Lookup or the
  // object's end.
  const unsigned char* LastResult() const;
  int32_t LastResultLength() const;

  // For C++ callers only: whether the form of the word that the last
  // Lookup asked the engine for is held (stored as a head word but for the
  // case of A-Z), and whether it is a form a suffix rule reduced the word
  // to rather than the word itself. False when the last Lookup was
  // refused before the engine was asked.
  bool LastFormHeld() const { return m_bLastFormHeld; }
  bool LastFormReduced() const { return m_bLastFormReduced; }

  // For C++ callers only: the three texts the getters give, as the object
  // holds them (NUL-ended, in the code page below) and converts them to
  // UTF-16. Borrowed: valid until the next Lookup or the object's end.
  const char* TitleBytes() const { return m_szTitle; }
  const char* PhoneticBytes() const { return m_szPhonetic; }
  const char* ExplainBytes() const { return m_szExplain; }

  // For C++ callers only: the code page the object converts words and
  // texts with. 0, the default, is the ANSI code page of the process, as
  // IDictionary's callers have it; another is for this object alone. A
  // code page the conversions do not support is not taken (false).
  bool SetCodePage(unsigned int codePage);
  unsigned int CodePage() const;

  // For C++ callers only: why the last Open failed, as the engine recorded
  // it (step kNoMemory when no engine could be made; kNone after an Open
  // that succeeded, or with an engine that records nothing).
  lexora::engine::OpenFailure LastOpenFailure() const;
  // The code page our writer recorded in the open file, 0 for none.
  unsigned int RecordedCodePage() const;

  // For C++ callers only: the engine's word list, in the code page above
  // (the engine's operations 11 to 13; null and 0 without an open
  // dictionary), and whether the last step that returned 0 did so because
  // the file could no longer be read.
  WordList** GetWordList(const char* word, char** currentWord);
  int NextWord(WordList** list, char** word);
  int PrevWord(WordList** list, char** word);
  bool StepReadFailed() const;

 protected:
  // Creates the engine on the first Open; tests override it to record
  // what the object asks of its engine. Returns null when memory runs out.
  virtual CDictEngineBase* CreateEngine();

 private:
  friend class CDictionaryProbe;  // tests read m_nOpenCount

  // The inflection fallback (component/inflection.h), each form tried by
  // asking the engine whether it holds it.
  int FindInflectedForm(const char* word, char* buffer, int bufferSize);
  bool WordExists(const char* candidate);

  // The entry formatter (component/entry_format.h), writing the three text
  // fields below in the ANSI code page. Lookup runs FormatResult; the
  // other steps forward to the formatter's steps of the same names and go
  // on with the formatting FormatResult began (m_FieldRoom).
  lexora::EntryTextFields TextFields();
  void FormatResult();
  void FormatEntry(const unsigned char* payload, int length);
  void SplitEntryText(const unsigned char* text, int length);
  static bool IsSeparator(unsigned char c, unsigned char phoneticState);
  void AppendSegment(const unsigned char* segment, int length,
                     unsigned char openingByte);
  // A copy of the bytes with every 26 written as "..."; the caller frees it
  // with free(). Null when memory runs out.
  static char* ExpandEllipses(const unsigned char* bytes, int count);
  static void AppendMbcs(char* dest, size_t destSize, const char* source,
                         int count);

  CDictEngineBase* m_pEngine;
  unsigned char* m_pResult;
  int32_t m_nResultLen;
  char m_szTitle[64];
  char m_szPhonetic[64];
  char m_szExplain[256];
  // Which of the fields above had their room end in the last formatting:
  // nothing more is appended to those until the next one.
  lexora::FieldRoom m_FieldRoom;
  int32_t m_nOpenCount;
  // Whether the engine holds a dictionary: false after a failed Open, so
  // that no lookup reaches an engine that released its dictionary.
  bool m_bEngineOpen;
  // A copy of the records of the last successful lookup, for LastResult:
  // m_pResult may be replaced or refilled by a lookup that then fails.
  std::vector<unsigned char> m_LastRecords;
  bool m_bLastFormHeld = false;
  bool m_bLastFormReduced = false;
  unsigned int m_nCodePage = 0;
};

#endif  // LEXORA_COMPONENT_DICTIONARY_H_

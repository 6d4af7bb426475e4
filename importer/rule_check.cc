/*
 * Finds which head word a dictionary's own look-up lands on for each form. Run writes a dictionary
 * of the given head words alone to the scratch path, hands it to LookUpForms and then deletes it.
 * LookUpForms opens any dictionary file through CDictionary, looks each form up with flag 2 and
 * keeps the title it answers.
 */
#include "importer/rule_check.h"

#include <cstdio>

#include "component/dictionary.h"
#include "platform/bstr.h"
#include "writer/dict_writer.h"

namespace lexora::wordnet {

namespace {

// The head words and forms are ASCII: each byte is one UTF-16 unit.
BSTR AsciiToBstr(const std::string& s) {
  std::u16string wide(s.begin(), s.end());
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()),
                           static_cast<unsigned int>(wide.size()));
}

std::string BstrToAscii(BSTR s) {
  std::string out;
  for (unsigned int i = 0; i < SysStringLen(s); ++i)
    out += static_cast<char>(s[i] < 128 ? s[i] : '?');
  return out;
}

}  // namespace

bool LookUpForms(const std::string& path, const std::vector<std::string>& forms,
                 std::vector<std::string>* answers) {
  // Pre-filled with empty answers, so a form whose look-up or title fails keeps "".
  answers->assign(forms.size(), std::string());
  CDictionary dictionary;
  UniqueBstr bstrPath(AsciiToBstr(path));
  if (bstrPath.get() == nullptr || dictionary.Open(bstrPath.get()) != S_OK)
    return false;
  for (size_t i = 0; i < forms.size(); ++i) {
    UniqueBstr word(AsciiToBstr(forms[i]));
    if (word.get() == nullptr || dictionary.Lookup(word.get(), 2) != S_OK)
      continue;
    UniqueBstr title;
    if (dictionary.GetTitle(title.put()) == S_OK)
      (*answers)[i] = BstrToAscii(title.get());
  }
  dictionary.Close();
  return true;
}

bool ComponentRuleCheck::Run(const std::vector<std::string>& headWords,
                             const std::vector<std::string>& forms,
                             std::vector<std::string>* answers,
                             std::string* error) {
  // Only the head words decide where a look-up lands: each entry holds a
  // part-of-speech marker and nothing else.
  std::vector<WriterEntry> entries;
  entries.reserve(headWords.size());
  for (const std::string& h : headWords) entries.push_back({h, "\x01", false, ""});
  WriterOptions options;
  options.codePage = 1252;
  std::string bytes;
  WriterError werror;
  if (!WriteDictionary(entries, options, &bytes, &werror)) {
    *error = "the head words cannot be stored to check the suffix rules: " +
             werror.message;
    return false;
  }
  if (!WriteFileAtomically(scratchPath_, bytes, error)) return false;
  const bool opened = LookUpForms(scratchPath_, forms, answers);
  // The file is removed before the open result is checked, so it is gone whether or not it opened;
  // a failed write returns before this point.
  std::remove(scratchPath_.c_str());
  if (!opened) {
    *error = "cannot open " + scratchPath_ + " to check the suffix rules";
    return false;
  }
  return true;
}

}  // namespace lexora::wordnet

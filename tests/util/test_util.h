// Helpers for tests: a temporary folder that cleans itself up, and
// dictionary files written by our own writer.
#ifndef LEXORA_TESTS_UTIL_TEST_UTIL_H_
#define LEXORA_TESTS_UTIL_TEST_UTIL_H_

#include <string>
#include <vector>

#include "writer/dict_writer.h"

namespace lexora::test {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  // path() joined with name.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// The names in folder and below it, sorted; "sub/name" for the files of a
// subfolder.
std::vector<std::string> FolderNames(const std::string& folder);

// The bytes of a dictionary file of the entries; fails the current test
// when the writer refuses them.
std::string WriteDictBytes(const std::vector<WriterEntry>& entries,
                           const WriterOptions& options = WriterOptions());

// Writes the entries as a dictionary file named name in dir and returns
// its path; fails the current test when the writer refuses them.
std::string WriteDictFile(const TempDir& dir, const std::string& name,
                          const std::vector<WriterEntry>& entries,
                          const WriterOptions& options = WriterOptions());

// A plain entry (no extended text).
inline WriterEntry Entry(const std::string& head, const std::string& text) {
  WriterEntry e;
  e.headWord = head;
  e.text = text;
  return e;
}

// An entry with an extended text (needs a kind-1 file).
inline WriterEntry LinkedEntry(const std::string& head,
                               const std::string& text,
                               const std::string& extended) {
  WriterEntry e = Entry(head, text);
  e.hasExtended = true;
  e.extended = extended;
  return e;
}

// Bytes as readable text: printable ASCII as it is, every other byte and
// '\' as \xNN.
std::string EscapeBytes(const std::string& bytes);

// An entry as one comparable line: "head | text", then " | extended" when
// it has an extended text; every part escaped.
std::string ShowEntry(const WriterEntry& e);

}  // namespace lexora::test

#endif  // LEXORA_TESTS_UTIL_TEST_UTIL_H_

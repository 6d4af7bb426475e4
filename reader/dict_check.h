// Checks a dictionary file against every rule of the format and gathers
// the figures a user wants to know about it.
//
// The whole file is held in memory and every read is bounds-checked, so a
// damaged file of any shape gives a list of problems, never a crash and
// never a read outside the file's bytes. The body is taken as stored
// unchanged after the header, as our file-access library serves it.
#ifndef LEXORA_READER_DICT_CHECK_H_
#define LEXORA_READER_DICT_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lexora {

// Short names of the rules, one per kind of damage.
namespace check_rule {
inline constexpr const char* kFileSize = "file-size";          // too short
inline constexpr const char* kPreamble = "preamble";           // records
inline constexpr const char* kBodyOffset = "body-offset";
inline constexpr const char* kBucketCount = "bucket-count";
inline constexpr const char* kRecordSize = "record-size";
inline constexpr const char* kRecordCount = "record-count";
inline constexpr const char* kBodySize = "body-size";          // truncated
inline constexpr const char* kBucketTable = "bucket-table";    // order
inline constexpr const char* kLetterSection = "letter-section";
inline constexpr const char* kBucketData = "bucket-data";      // gaps
inline constexpr const char* kKeyChar = "key-char";
inline constexpr const char* kRecordOrder = "record-order";
inline constexpr const char* kBlockBounds = "block-bounds";
inline constexpr const char* kEntryLength = "entry-length";
inline constexpr const char* kHeadWordLength = "head-word-length";
inline constexpr const char* kHeadWordNul = "head-word-nul";
inline constexpr const char* kEntryKey = "entry-key";
inline constexpr const char* kEntryOrder = "entry-order";
inline constexpr const char* kLink = "link";
inline constexpr const char* kExtendedText = "extended-text";
// A head word stored again in its block: a look-up finds the first only.
inline constexpr const char* kDuplicateHeadWord = "duplicate-head-word";
// A head word no look-up can find (see HeadWordReach).
inline constexpr const char* kUnreachableHeadWord = "unreachable-head-word";
}  // namespace check_rule

// Where a problem lies. Fields that do not apply are -1 (or empty).
struct CheckPlace {
  int bucket = -1;          // 0..675
  long record = -1;         // number of the SubIndexRecord
  long recordInBucket = -1;
  long blockOffset = -1;    // of the entry, from the block's first byte
  long entry = -1;          // index of the entry within its block
  std::string headWord;     // raw bytes of the entry's head word
  int letter = -1;          // letter section, 0 = 'a'
};

struct CheckProblem {
  const char* rule;         // one of check_rule
  CheckPlace place;
  std::string message;      // plain words; head words shown escaped
};

struct DictFigures {
  uint64_t fileSize = 0;
  bool preamble = false;
  uint16_t preambleRecords = 0;
  uint64_t base = 0;             // file offset of the header
  uint16_t bodyOffset = 0;
  uint16_t bucketCount = 0;
  uint8_t kind = 0;
  uint8_t subIndexRecordSize = 0;
  uint16_t subIndexRecordCount = 0;
  uint16_t writerCodePage = 0;   // 0 when the writer's tag is absent
  uint64_t bodyLength = 0;       // bytes from the body's start to the end
  uint64_t bucketDataLength = 0;
  uint32_t letterSectionBytes = 0;
  int nonEmptyBuckets = 0;
  uint64_t blocks = 0;
  uint64_t entries = 0;
  uint64_t linkedEntries = 0;
  uint32_t largestBlock = 0;
  std::string largestBlockKey;   // the four key characters
  // For guessing the code page of the texts: bytes above 127, and how
  // many of them pair up as double-byte characters of code page 936.
  uint64_t highBytes = 0;
  uint64_t highBytesInPairs = 0;
};

struct CheckResult {
  // False when the file is too short to hold a header: nothing else could
  // be looked at (problems then holds the reason).
  bool headerRead = false;
  DictFigures figures;
  // The problems found, in file order: the first 10000 of problemCount.
  std::vector<CheckProblem> problems;
  uint64_t problemCount = 0;
  // Head words a look-up never finds in a file that is otherwise sound:
  // one stored twice (duplicate-head-word) and, when the caller asked,
  // one no look-up can reach (unreachable-head-word). They break no rule
  // of the format, so they are kept apart from problems, listed and
  // counted the same way.
  std::vector<CheckProblem> headWordProblems;
  uint64_t headWordProblemCount = 0;
};

// Why no look-up can find a head word (its raw bytes), or "" when one
// can. Judging that needs the code page of the texts, which the caller
// knows; the checker only asks.
using HeadWordReach = std::function<std::string(const std::string&)>;

// Checks the bytes of a whole dictionary file. Every problem is counted;
// the first maxListed of them (10000 at most) are described in problems,
// so that a caller that only asks whether a file is sound (maxListed 0)
// does not pay for the words. With reach, every head word is also put to
// it, and one it gives a reason for is a problem.
CheckResult CheckDictionary(const std::string& file, size_t maxListed = 10000,
                            const HeadWordReach& reach = {});

// The code page the writer's tag of the file's header names, or 0 when
// the file has no tag (or no header).
unsigned TaggedCodePage(const std::string& file);

// "bucket 'ab' (1), record 7 (2 in its bucket), block offset 120, entry 4
// 'abca'": the place in plain words, without the parts that do not apply.
// showWord renders the head word (by default EscapeBytes).
std::string DescribePlace(
    const CheckPlace& place,
    const std::function<std::string(const std::string&)>& showWord = {});

// Bytes shown safely on a terminal: printable ASCII as is, everything else
// as \xNN.
std::string EscapeBytes(const std::string& bytes);

// A code page for the texts of a file without the writer's tag: 936 when
// nearly all bytes above 127 pair up as double-byte characters, 1252 when
// they do not, 0 when every text is ASCII.
unsigned GuessCodePage(const DictFigures& figures);

}  // namespace lexora

#endif  // LEXORA_READER_DICT_CHECK_H_

// The checker accepts what our writer writes, names the rule and the place
// of each kind of damage patched into such a file, and survives any byte
// of a file being changed or cut off.
#include "reader/dict_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "format/format.h"
#include "tests/util/test_util.h"
#include "writer/dict_writer.h"

namespace lexora {
namespace {

using test::Entry;
using test::LinkedEntry;
using test::WriteDictBytes;

// Each listed problem becomes one line of place, message and rule, so a failing expectation of ""
// shows every problem.
std::string Problems(const CheckResult& r) {
  std::string s;
  for (const CheckProblem& p : r.problems)
    s += DescribePlace(p.place) + ": " + p.message + " [" + p.rule + "]\n";
  return s;
}

// --- Files the writer writes ------------------------------------------

WriterOptions Kind(uint8_t kind, uint16_t codePage = 0) {
  // codePage 0 is used when none is given; FiguresDescribeTheFile shows that a 1252 given here
  // comes back as writerCodePage.
  WriterOptions o;
  o.kind = kind;
  o.codePage = codePage;
  return o;
}

// Head words over many keys, blank key characters, keys shared by several
// entries, case variants, and contents on both sides of 254 bytes.
std::vector<WriterEntry> MixedEntries(bool linked) {
  // Each "longN" entry is 1 head-word length byte, 7 head-word bytes and N - 8 content bytes, N in
  // all: 253 and 254 fit a one-byte length, and 509 = 254 + 255 is the most the two-byte prefix
  // can hold; the 255 q's make the longest head word a length byte holds.
  std::vector<WriterEntry> e = {
      Entry("a", "\x01one"),       Entry("I", "\x0Fme"),
      Entry("ox", "\x01" "bull"),  Entry("x-ray", "\x01rays"),
      Entry("3D", "three"),        Entry("about", "\x19@'baUt\x19\x0Enear"),
      Entry("About", "upper"),     Entry("abound", "\x02teem"),
      Entry("ab", "short"),        Entry("ab ", "trailing blank"),
      Entry("zz", "last bucket"),  Entry(std::string(255, 'q'), "long head"),
      Entry("long253", std::string(253 - 8, 'x')),
      Entry("long254", std::string(254 - 8, 'x')),
      Entry("long509", std::string(509 - 8, 'y')),
  };
  // The 300 generated words spread over many buckets; i = 27 gives "wbb27", since 27 % 26 and 27 /
  // 26 are both 1.
  for (int i = 0; i < 300; ++i) {
    std::string w = "w";
    w += static_cast<char>('a' + i % 26);
    w += static_cast<char>('a' + (i / 26) % 26);
    w += std::to_string(i);
    e.push_back(linked && i % 3 == 0
                    ? LinkedEntry(w, "\x01t", "more about " + w)
                    : Entry(w, "\x01text of " + w));
  }
  if (linked) {
    // With its NUL, the 4095-byte extended text fills 4096 bytes of letter section 'c'.
    e.push_back(LinkedEntry("cat", "\x01" "animal", std::string(4095, 'c')));
    e.push_back(LinkedEntry("Cattle", "\x01herd", "cows"));
    e.push_back(LinkedEntry("cattle", "\x01herd", "cows"));  // shared text
  }
  return e;
}

struct AcceptCase {
  const char* name;
  std::vector<WriterEntry> entries;
  WriterOptions options;
};

TEST(DictCheckTest, AcceptsEveryFileTheWriterWrites) {
  WriterOptions preamble = Kind(1);
  preamble.preamble = true;
  preamble.preambleRecords = 2;
  WriterOptions bare = Kind(0);
  bare.preamble = true;
  // Each file must check with no problems and count every entry written; kind 7 is expected to
  // read as a file without letter sections, and the last two cases are the smallest files.
  const std::vector<AcceptCase> cases = {
      {"kind 0", MixedEntries(false), Kind(0)},
      {"kind 1", MixedEntries(true), Kind(1, 1252)},
      {"kind 1 without linked entries", MixedEntries(false), Kind(1)},
      {"kind 7 counts as no sections", MixedEntries(false), Kind(7)},
      {"preamble with two records", MixedEntries(true), preamble},
      {"preamble without records", MixedEntries(false), bare},
      {"double-byte texts",
       {Entry("china", "\x01\xD6\xD0\xB9\xFA"), Entry("tea", "\x19ti:\x19\xB2\xE8")},
       Kind(0, 936)},
      {"one entry", {Entry("x", "")}, Kind(0)},
      {"no entries", {}, Kind(1)},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckResult r = CheckDictionary(WriteDictBytes(c.entries, c.options));
    EXPECT_TRUE(r.headerRead);
    EXPECT_EQ(Problems(r), "");
    EXPECT_EQ(r.figures.entries, c.entries.size());
  }
}

TEST(DictCheckTest, FiguresDescribeTheFile) {
  std::vector<WriterEntry> e = {Entry("abound", "\x01x"), Entry("about", "\x01y"),
                                LinkedEntry("cat", "\x01z", "feline"),
                                Entry("ox", "\x01w")};
  WriterOptions o = Kind(1, 1252);
  o.preamble = true;
  o.preambleRecords = 1;
  std::string file = WriteDictBytes(e, o);
  CheckResult r = CheckDictionary(file);
  const DictFigures& f = r.figures;
  EXPECT_EQ(f.fileSize, file.size());
  EXPECT_TRUE(f.preamble);
  // The header starts after 296 bytes of preamble and its one record of 262 bytes.
  EXPECT_EQ(f.base, 296u + 262u);
  EXPECT_EQ(f.kind, 1);
  // 677 is 26 * 26 + 1: the bucket table has one entry more than the 676 two-letter buckets, since
  // bucket b's records run from entry b to entry b + 1.
  EXPECT_EQ(f.bucketCount, 677);
  EXPECT_EQ(f.subIndexRecordCount, 3);  // abou, cat, ox
  EXPECT_EQ(f.blocks, 3u);
  EXPECT_EQ(f.entries, 4u);
  EXPECT_EQ(f.linkedEntries, 1u);
  // Buckets 'ab', 'ca' and 'ox' are the only ones with entries.
  EXPECT_EQ(f.nonEmptyBuckets, 3);
  EXPECT_EQ(f.largestBlockKey, "abou");
  // The block of key "abou" holds "abound" and "about", each written as a length byte, a head-word
  // length byte, the head word and two content bytes: 10 + 9 = 19.
  EXPECT_EQ(f.largestBlock, (1u + 1 + 6 + 2) + (1u + 1 + 5 + 2));
  EXPECT_EQ(f.letterSectionBytes, 7u);  // "feline" and its NUL
  EXPECT_EQ(f.writerCodePage, 1252);
}

TEST(DictCheckTest, GuessesTheCodePageFromTheTexts) {
  struct Case {
    const char* name;
    std::string text;
    unsigned codePage;
  } cases[] = {
      {"ASCII only", "\x01plain", 0},
      {"Chinese pairs", "\x01\xD6\xD0\xB9\xFA\xB2\xE8", 936},
      {"accented Latin", "\x01" "caf\xE9 na\xEFve", 1252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckResult r =
        CheckDictionary(WriteDictBytes({Entry("word", c.text)}, Kind(0)));
    // The writer's code page stays 0, so the guess comes from the texts: 0 for ASCII only, 936 for
    // high bytes in valid pairs, and 1252 for single accented letters.
    EXPECT_EQ(GuessCodePage(r.figures), c.codePage);
  }
}

// --- Damage -------------------------------------------------------------

// Where things lie in a file the writer wrote: found from its header and
// tables, so that a test can patch the byte it means.
struct Layout {
  explicit Layout(const std::string& f) : file(f) {
    // A file that starts with "EDAT" has a preamble; the header starts after it and after its
    // records, whose count the preamble holds.
    if (f.compare(0, 4, "EDAT") == 0)
      base = DICT_PREAMBLE_SIZE + DICT_PREAMBLE_RECORD_SIZE * U16(DICT_PREAMBLE_COUNT_OFFSET);
    kind = static_cast<unsigned char>(f[base + DICT_HDR_KIND]);
    body = base + U16(base + DICT_HDR_BODY_OFFSET);
    // Only kind 1 has the table of 26 letter-section sizes in front of the bucket tables.
    tables = body + (kind == 1 ? DICT_LETTER_SIZES_BYTES : 0);
    subIndex = tables + DICT_SUBINDEX_AFTER_TABLES;
    // The sub-index takes 6 * (count + 1) bytes; letter sections, then bucket data, follow it in
    // order.
    size_t g = subIndex + 6 * (size_t{U16(base + DICT_HDR_SUBINDEX_COUNT)} + 1);
    // Letter sections lie end to end in letter order; outside kind 1 all 26 start at the same
    // offset.
    for (int i = 0; i < 26; ++i) {
      letter[i] = g;
      if (kind == 1) g += U16(body + 2 * i);
    }
    // Bucket data lies end to end in bucket order, each bucket as long as its entry in the 32-bit
    // size table.
    for (int i = 0; i < DICT_BUCKETS; ++i) {
      bucketData[i] = g;
      g += U32(BucketSizeAt(i));
    }
  }
  size_t U16(size_t at) const {
    // Read through the format's own decoders, so the test and the checker agree on byte order.
    return DecodeFixed16(reinterpret_cast<const unsigned char*>(&file[at]));
  }
  size_t U32(size_t at) const {
    return DecodeFixed32(reinterpret_cast<const unsigned char*>(&file[at]));
  }
  size_t BucketTableAt(int i) const { return tables + 2 * i; }
  size_t BucketSizeAt(int i) const {
    // The table of 32-bit bucket sizes follows the 16-bit bucket table.
    return tables + DICT_BUCKET_TABLE_BYTES + 4 * i;
  }
  // File offset of record k of bucket b.
  size_t Record(int b, int k) const {
    // The bucket table gives the number of each bucket's first record; a record is 6 bytes, two
    // key characters and then a 32-bit offset into the bucket's data.
    return subIndex + 6 * (U16(BucketTableAt(b)) + k);
  }
  // File offset of the length byte of the entry whose head word is w.
  size_t EntryOf(const std::string& w) const {
    // Bucket() picks the bucket, and the record is the one whose key characters match characters 2
    // and 3 of the key; its block is then walked entry by entry until a head word matches w.
    WordKey key = MakeWordKey(w.data(), w.size());
    int b = key.Bucket();
    int n = static_cast<int>(U16(BucketTableAt(b + 1)) - U16(BucketTableAt(b)));
    for (int k = 0; k < n; ++k) {
      size_t r = Record(b, k);
      if (file[r] != key.c[2] || file[r + 1] != key.c[3]) continue;
      size_t at = bucketData[b] + U32(r + 2);
      for (;;) {
        // A length byte of 255 starts a two-byte prefix whose second byte is added to 254, so 255,
        // 10 means 264.
        size_t prefix = static_cast<unsigned char>(file[at]) == 255 ? 2 : 1;
        size_t hl = static_cast<unsigned char>(file[at + prefix]);
        if (file.compare(at + prefix + 1, hl, w) == 0 && hl == w.size())
          return at;
        size_t len = prefix == 2 ? 254 + static_cast<unsigned char>(file[at + 1])
                                 : static_cast<unsigned char>(file[at]);
        at += prefix + len;
      }
    }
    // Reached when no record of the bucket has w's key pair; the test fails, and 0 is returned.
    ADD_FAILURE() << "no entry " << w;
    return 0;
  }
  // File offset of the first byte after the head word of w's entry.
  size_t BodyOf(const std::string& w) const {
    // The 2 is a one-byte length prefix plus the head-word length byte, which come before the head
    // word.
    return EntryOf(w) + 2 + w.size();
  }

  // Offsets are worked out from the file as it is when the Layout is built; a patch that inserts
  // bytes must do its own arithmetic after the point of insertion.
  const std::string& file;
  size_t base = 0, body = 0, tables = 0, subIndex = 0;
  int kind = 0;
  size_t letter[26] = {};
  size_t bucketData[DICT_BUCKETS] = {};
};

void Put16(std::string* f, size_t at, size_t v) {
  // Writes through the format's encoder at a file offset; the value is cut to 16 bits.
  EncodeFixed16(reinterpret_cast<unsigned char*>(&(*f)[at]),
                static_cast<uint16_t>(v));
}
void Put32(std::string* f, size_t at, size_t v) {
  EncodeFixed32(reinterpret_cast<unsigned char*>(&(*f)[at]),
                static_cast<uint32_t>(v));
}

constexpr int kAb = 1;                     // bucket 'ab'
constexpr int kAc = 2;                     // bucket 'ac', empty
constexpr int kCa = 2 * 26 + 0;            // bucket 'ca'
constexpr int kZe = 25 * 26 + 4;           // bucket 'ze', the last in use
// The value a CheckPlace field must hold when the problem names no bucket, record or entry.
constexpr int kNone = -1;

// The file every damage is patched into: kind 1, two records in bucket
// 'ab' (keys 'ab  ' and 'abou'), a block of two entries, linked entries.
std::string BaseFile(uint8_t kind = 1) {
  // "3d" starts with a digit, and in kind 0 "cat" gets plain content with no link, so the link
  // cases can patch one in.
  std::vector<WriterEntry> e = {
      Entry("ab", "\x01two"),           Entry("abound", "\x02teem"),
      Entry("about", "\x0Enear"),       Entry("3d", "xyz"),
      Entry("ox", "ab"),                Entry("zebra", "\x01stripes"),
  };
  if (kind == 1) {
    e.push_back(LinkedEntry("cat", "\x01" "animal", "a small feline"));
    e.push_back(LinkedEntry("cattle", "\x01herd", "cows"));
  } else {
    e.push_back(Entry("cat", "abc"));
  }
  return WriteDictBytes(e, Kind(kind));
}

// patch changes a clean file at offsets taken from its Layout; the other fields give the rule and
// place the checker must name, where entry counts from 0 within the block, so "about" is entry 1
// after "abound".
struct DamageCase {
  const char* name;
  uint8_t kind;
  std::function<void(std::string*, const Layout&)> patch;
  const char* rule;
  int bucket;
  int recordInBucket;
  int entry;
  const char* headWord;  // nullptr: not checked
};

// Buckets are numbered first letter * 26 + second, so 'ox' is 14 * 26 + 23 = 387.
const DamageCase kDamage[] = {
    {"file shorter than a header", 1,
     [](std::string* f, const Layout&) { f->resize(100); },
     check_rule::kFileSize, kNone, kNone, kNone, nullptr},
    {"preamble records past the end", 1,
     [](std::string* f, const Layout&) {
       // A zero-filled preamble with its signature, claiming 60000 records, which puts the header
       // far past the end of the file.
       std::string pre(DICT_PREAMBLE_SIZE, '\0');
       pre.replace(0, 4, "EDAT");
       f->insert(0, pre);
       Put16(f, DICT_PREAMBLE_COUNT_OFFSET, 60000);
     },
     check_rule::kPreamble, kNone, kNone, kNone, nullptr},
    {"body inside the header", 1,
     [](std::string* f, const Layout& l) { Put16(f, l.base + 4, 100); },
     check_rule::kBodyOffset, kNone, kNone, kNone, nullptr},
    {"body past the end of the file", 1,
     [](std::string* f, const Layout& l) { Put16(f, l.base + 4, 65535); f->resize(20000); },
     check_rule::kBodyOffset, kNone, kNone, kNone, nullptr},
    {"BucketCount not 677", 1,
     [](std::string* f, const Layout& l) { Put16(f, l.base + 6, 600); },
     check_rule::kBucketCount, kNone, kNone, kNone, nullptr},
    {"SubIndexRecordSize not 6", 1,
     [](std::string* f, const Layout& l) { (*f)[l.base + 21] = 8; },
     check_rule::kRecordSize, kNone, kNone, kNone, nullptr},
    {"SubIndexRecordCount differs from the bucket table", 1,
     [](std::string* f, const Layout& l) {
       // One record fewer than the last entry of the bucket table counts.
       Put16(f, l.base + 22, l.U16(l.base + 22) - 1);
     },
     check_rule::kRecordCount, kNone, kNone, kNone, nullptr},
    {"body too short for its tables", 1,
     [](std::string* f, const Layout& l) { f->resize(l.body + 3000); },
     check_rule::kBodySize, kNone, kNone, kNone, nullptr},
    {"bucket data cut off", 1,
     [](std::string* f, const Layout&) { f->resize(f->size() - 3); },
     check_rule::kBodySize, kNone, kNone, kNone, nullptr},
    {"bucket table decreases", 1,
     [](std::string* f, const Layout& l) { Put16(f, l.BucketTableAt(kCa + 1), 0); },
     check_rule::kBucketTable, kCa, kNone, kNone, nullptr},
    {"bucket table does not start at record 0", 1,
     [](std::string* f, const Layout& l) { Put16(f, l.BucketTableAt(0), 1); },
     check_rule::kBucketTable, kNone, kNone, kNone, nullptr},
    {"letter section without its closing NUL", 1,
     [](std::string* f, const Layout& l) {
       // The last byte of letter section 'c' is its closing NUL; overwriting it leaves the section
       // without one.
       size_t size = l.U16(l.body + 2 * ('c' - 'a'));
       (*f)[l.letter['c' - 'a'] + size - 1] = 'x';
     },
     check_rule::kLetterSection, kNone, kNone, kNone, nullptr},
    {"data in a bucket without records", 1,
     [](std::string* f, const Layout& l) {
       // One byte of data moves from bucket 'ab' to the empty bucket 'ac', so the total, and with
       // it the file size, stays as it was.
       Put32(f, l.BucketSizeAt(kAb), l.U32(l.BucketSizeAt(kAb)) - 1);
       Put32(f, l.BucketSizeAt(kAc), 1);
     },
     check_rule::kBucketData, kAc, kNone, kNone, nullptr},
    {"bytes before the first block", 1,
     [](std::string* f, const Layout& l) { Put32(f, l.Record(kZe, 0) + 2, 1); },
     check_rule::kBucketData, kZe, 0, kNone, nullptr},
    {"key character that is not a letter", 1,
     [](std::string* f, const Layout& l) { (*f)[l.Record(kAb, 1)] = '1'; },
     check_rule::kKeyChar, kAb, 1, kNone, nullptr},
    {"key pairs out of order", 1,
     [](std::string* f, const Layout& l) {
       (*f)[l.Record(kAb, 0)] = 'z';
     },
     check_rule::kRecordOrder, kAb, 1, kNone, nullptr},
    {"two records for one key pair", 1,
     [](std::string* f, const Layout& l) {
       (*f)[l.Record(kAb, 0)] = 'o';
       (*f)[l.Record(kAb, 0) + 1] = 'u';
     },
     check_rule::kRecordOrder, kAb, 1, kNone, nullptr},
    {"block that starts past its bucket's data", 1,
     [](std::string* f, const Layout& l) { Put32(f, l.Record(kAb, 1) + 2, 5000); },
     check_rule::kBlockBounds, kAb, 1, kNone, nullptr},
    {"empty block", 1,
     [](std::string* f, const Layout& l) { Put32(f, l.Record(kAb, 1) + 2, 0); },
     check_rule::kBlockBounds, kAb, 0, kNone, nullptr},
    {"block of 131072 bytes or more", 1,
     [](std::string* f, const Layout& l) {
       // Bucket 'ze' has one block, which runs to the end of its data; growing it past 131072
       // bytes, with zeros appended, keeps the data inside the file.
       Put32(f, l.BucketSizeAt(kZe), l.U32(l.BucketSizeAt(kZe)) + 140000);
       f->append(140000, '\0');
     },
     check_rule::kBlockBounds, kZe, 0, kNone, nullptr},
    {"length byte 0", 1,
     [](std::string* f, const Layout& l) { (*f)[l.EntryOf("about")] = 0; },
     check_rule::kEntryLength, kAb, 1, 1, nullptr},
    {"entry that runs past its block", 1,
     [](std::string* f, const Layout& l) { (*f)[l.EntryOf("about")] = 100; },
     check_rule::kEntryLength, kAb, 1, 1, nullptr},
    {"two-byte length cut off by the block's end", 1,
     [](std::string* f, const Layout& l) {
       // Shortening "zebra" by one leaves the block's last byte, now 255, as the start of a next
       // entry, a two-byte prefix that has no second byte in the block.
       size_t at = l.EntryOf("zebra");
       size_t len = static_cast<unsigned char>((*f)[at]);
       (*f)[at + len] = static_cast<char>(255);  // the block's last byte
       (*f)[at] = static_cast<char>(len - 1);
     },
     check_rule::kEntryLength, kZe, 0, 1, nullptr},
    {"head-word length beyond the content", 1,
     [](std::string* f, const Layout& l) { (*f)[l.EntryOf("about") + 1] = 40; },
     check_rule::kHeadWordLength, kAb, 1, 1, nullptr},
    {"head word of another key", 1,
     [](std::string* f, const Layout& l) { (*f)[l.EntryOf("abound") + 4] = 'x'; },
     check_rule::kEntryKey, kAb, 1, 0, "abxund"},
    {"head words out of order", 1,
     [](std::string* f, const Layout& l) {
       // "abxund" would keep key "abou" but now sorts after "about", so the second entry is the
       // one out of order.
       f->replace(l.EntryOf("abound") + 2, 6, "abouzz");
     },
     check_rule::kEntryOrder, kAb, 1, 1, "about"},
    {"LinkOffset outside its letter section", 1,
     [](std::string* f, const Layout& l) { Put16(f, l.BodyOf("cattle") + 1, 60000); },
     check_rule::kLink, kCa, 1, 0, "cattle"},
    {"LinkOffset into the middle of an extended text", 1,
     [](std::string* f, const Layout& l) {
       // The LinkOffset follows the byte after the head word; one more makes it point one byte
       // into the text.
       Put16(f, l.BodyOf("cattle") + 1, l.U16(l.BodyOf("cattle") + 1) + 1);
     },
     check_rule::kLink, kCa, 1, 0, "cattle"},
    {"NUL in a head word", 1,
     [](std::string* f, const Layout& l) { (*f)[l.EntryOf("about") + 4] = 0; },
     check_rule::kHeadWordNul, kAb, 1, 1, nullptr},
    {"extended text without a NUL", 1,
     [](std::string* f, const Layout& l) {
       // The patch is the same as in the letter-section case; "cattle" sorts after "cat", so its
       // text "cows" is the last in section 'c', and the problem is also named at that entry.
       size_t size = l.U16(l.body + 2 * ('c' - 'a'));
       (*f)[l.letter['c' - 'a'] + size - 1] = 'x';
     },
     check_rule::kExtendedText, kCa, 1, 0, "cattle"},
    {"link marker without its LinkOffset", 0,
     [](std::string* f, const Layout& l) { (*f)[l.BodyOf("ox")] = 30; },
     check_rule::kLink, 14 * 26 + 23, 0, 0, "ox"},
    {"link in a file without letter sections", 0,
     [](std::string* f, const Layout& l) { (*f)[l.BodyOf("cat")] = 31; },
     check_rule::kLink, kCa, 0, 0, "cat"},
    {"link behind a head word that is no letter", 1,
     [](std::string* f, const Layout& l) { (*f)[l.BodyOf("3d")] = 30; },
     check_rule::kLink, 3, 0, 0, "3d"},
};

// Lets gtest print a case by its name and not as bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DictCheckDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DictCheckDamageTest, NamesTheRuleAndThePlace) {
  const DamageCase& c = GetParam();
  std::string file = BaseFile(c.kind);
  // The clean file must pass first, so any problem found comes from the patch.
  ASSERT_EQ(Problems(CheckDictionary(file)), "");
  // The Layout is built on the clean string, which the patch leaves alone, so its offsets stay
  // valid while the copy changes.
  Layout layout(file);
  std::string damaged = file;
  c.patch(&damaged, layout);
  CheckResult r = CheckDictionary(damaged);
  bool found = false;
  // One patch can cause several problems; the case passes if any one of them matches the rule and
  // the place.
  for (const CheckProblem& p : r.problems) {
    if (std::string(p.rule) != c.rule) continue;
    if (p.place.bucket != c.bucket) continue;
    if (p.place.recordInBucket != c.recordInBucket) continue;
    if (p.place.entry != c.entry) continue;
    if (c.headWord != nullptr && p.place.headWord != c.headWord) continue;
    EXPECT_FALSE(p.message.empty());
    found = true;
  }
  EXPECT_TRUE(found) << "expected [" << c.rule << "] at bucket " << c.bucket
                     << ", record " << c.recordInBucket << ", entry " << c.entry
                     << "; got:\n"
                     << Problems(r);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DictCheckDamageTest, testing::ValuesIn(kDamage),
    [](const testing::TestParamInfo<DamageCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(DictCheckTest, IgnoresBit7OfTheKeyCharacters) {
  std::string file = BaseFile(1);
  Layout l(file);
  // Bit 7 is set on both key characters of every record ('ze' has only one), and the file must
  // still check clean, so the checker compares key characters without it.
  for (int b : {kAb, kCa, kZe}) {
    for (int k = 0; k < 2; ++k) {
      if (b == kZe && k == 1) break;
      file[l.Record(b, k)] = static_cast<char>(file[l.Record(b, k)] | 0x80);
      file[l.Record(b, k) + 1] =
          static_cast<char>(file[l.Record(b, k) + 1] | 0x80);
    }
  }
  EXPECT_EQ(Problems(CheckDictionary(file)), "");
}

// What the format allows though our writer never writes it.
TEST(DictCheckTest, AcceptsWhatTheFormatLeavesOpen) {
  const std::string base = WriteDictBytes(
      {Entry("ab", "\x01x"), Entry("zebra", std::string(254 - 6, 'z'))}, Kind(1));
  struct Case {
    const char* name;
    std::function<void(std::string*, const Layout&)> patch;
  } cases[] = {
      {"bytes between the header and the body",
       [](std::string* f, const Layout& l) {
         // 24 filler bytes go after the header, and the body offset moves past them.
         f->insert(l.base + DICT_HEADER_SIZE, 24, '\x55');
         Put16(f, l.base + DICT_HDR_BODY_OFFSET, DICT_HEADER_SIZE + 24);
       }},
      {"bytes after the bucket data",
       [](std::string* f, const Layout&) { f->append(100, '\x07'); }},
      {"a content of 254 bytes with the two-byte prefix 255, 0",
       [](std::string* f, const Layout& l) {
         size_t at = l.EntryOf("zebra");
         // At 254 bytes the entry has the largest one-byte length; written as 255 then 0 it keeps
         // that length with a two-byte prefix, and the bucket's size grows by the byte inserted.
         ASSERT_EQ(static_cast<unsigned char>((*f)[at]), 254);
         (*f)[at] = static_cast<char>(255);
         f->insert(at + 1, 1, '\0');
         Put32(f, l.BucketSizeAt(kZe), l.U32(l.BucketSizeAt(kZe)) + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = base;
    // Built on the copy, so the patch's offsets refer to the file it changes.
    Layout l(file);
    c.patch(&file, l);
    EXPECT_EQ(Problems(CheckDictionary(file)), "");
  }
}

// A file that breaks a rule in every one of 60000 sub-index records: all
// are counted, the first 10000 listed.
TEST(DictCheckTest, CountsEveryProblemAndListsTheFirst) {
  // A header, a bucket table and 60001 zeroed records; a key character of zero breaks the
  // key-character rule in every record.
  std::string file(DICT_HEADER_SIZE + DICT_SUBINDEX_AFTER_TABLES +
                       DICT_SUBINDEX_RECORD_SIZE * 60001,
                   '\0');
  auto at = [&](size_t o) { return reinterpret_cast<unsigned char*>(&file[o]); };
  EncodeFixed16(at(DICT_HDR_BODY_OFFSET), DICT_HEADER_SIZE);
  EncodeFixed16(at(DICT_HDR_BUCKET_COUNT), DICT_BUCKET_TABLE_ENTRIES);
  file[DICT_HDR_SUBINDEX_REC_SIZE] = DICT_SUBINDEX_RECORD_SIZE;
  EncodeFixed16(at(DICT_HDR_SUBINDEX_COUNT), 60000);
  for (int i = 1; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
    EncodeFixed16(at(DICT_HEADER_SIZE + 2 * i), 60000);  // all in bucket 0
  CheckResult r = CheckDictionary(file);
  EXPECT_EQ(r.problems.size(), 10000u);
  // At least 60000, since other rules can add more.
  EXPECT_GE(r.problemCount, 60000u);
  EXPECT_STREQ(r.problems[0].rule, check_rule::kKeyChar);
  // A caller may ask for fewer, or none, described; all are still counted.
  for (const size_t listed : {size_t{0}, size_t{3}, size_t{20000}}) {
    SCOPED_TRACE(listed);
    const CheckResult fewer = CheckDictionary(file, listed);
    EXPECT_EQ(fewer.problemCount, r.problemCount);
    // The list stops at 10000 even when 20000 are asked for.
    ASSERT_EQ(fewer.problems.size(), std::min<size_t>(listed, 10000));
    for (size_t i = 0; i < fewer.problems.size(); ++i)
      EXPECT_EQ(fewer.problems[i].message, r.problems[i].message);
  }
}

TEST(DictCheckTest, DescribesThePlaceInWords) {
  CheckPlace p;
  // A place with nothing set is described as "file".
  EXPECT_EQ(DescribePlace(p), "file");
  p.bucket = 1;
  p.record = 7;
  p.recordInBucket = 2;
  p.blockOffset = 120;
  p.entry = 4;
  // The bucket is named by its letters, and the escape byte in the head word is written as \x1B.
  p.headWord = "ab\x1b[2J";
  EXPECT_EQ(DescribePlace(p),
            "bucket 'ab' (1), record 7 (2 in its bucket), block offset 120, "
            "entry 4 'ab\\x1B[2J'");
}

// Every byte of a file changed, and the file cut at every length: the
// checker answers each time (run under the sanitizers, it also shows that
// nothing is read outside the file).
TEST(DictCheckTest, SurvivesAnyDamagedByte) {
  const std::string file = BaseFile(1);
  for (size_t i = 0; i < file.size(); ++i) {
    // At each offset, four replacement values, then the file cut to that length (empty at 0);
    // results are not checked, only that every call returns.
    for (unsigned char v : {0x00, 0x1E, 0x7F, 0xFF}) {
      std::string damaged = file;
      damaged[i] = static_cast<char>(v);
      CheckDictionary(damaged);
    }
    CheckDictionary(file.substr(0, i));
  }
}

}  // namespace
}  // namespace lexora

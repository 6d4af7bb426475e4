// The writer's output, decoded by hand from the bytes: layout, order,
// length prefixes, letter sections, and what it refuses to store.
#include "writer/dict_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "format/format.h"
#include "tests/util/test_util.h"

namespace lexora {
namespace {

using test::Entry;
using test::LinkedEntry;
using test::WriteDictBytes;

// Returns an unsigned byte pointer into s at the given offset, for the fixed-width decoders.
const unsigned char* U(const std::string& s, size_t at) {
  return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

// One data block as the sub-index and the size tables place it.
struct Block {
  // Bucket index, first letter times 26 plus the second letter, from 0 to 675.
  int bucket;
  // The two key bytes at the start of the block's sub-index record.
  char key3, key4;
  // The block's data, cut from the bucket data using record starts and bucket sizes.
  std::string bytes;
};

// The parts of a file, found through its header and tables only.
struct Decoded {
  size_t base = 0;  // where the header starts
  int kind = 0;
  size_t body = 0;  // where logical offset 0 is
  size_t records = 0;
  // First record index of each bucket; the 677th entry closes the last bucket.
  std::vector<uint16_t> bucketTable;
  // Only filled for kind 1: one size for each of the 26 letter sections.
  std::vector<uint16_t> sectionSizes;
  size_t sectionsStart = 0;  // file offset of the letter sections
  std::vector<Block> blocks;
};

Decoded Decode(const std::string& f) {
  Decoded d;
  // A file beginning with "EDAT" has a preamble whose record count moves the header; the header
  // test expects it at 296 with no records and at 820 with two.
  if (f.compare(0, 4, "EDAT") == 0)
    d.base = DICT_PREAMBLE_SIZE +
             DICT_PREAMBLE_RECORD_SIZE *
                 DecodeFixed16(U(f, DICT_PREAMBLE_COUNT_OFFSET));
  d.kind = f[d.base + DICT_HDR_KIND];
  // The body offset is stored relative to the header, not to the start of the file.
  d.body = d.base + DecodeFixed16(U(f, d.base + DICT_HDR_BODY_OFFSET));
  d.records = DecodeFixed16(U(f, d.base + DICT_HDR_SUBINDEX_COUNT));
  size_t at = d.body;
  // Kind 1 keeps 26 two-byte letter-section sizes, 52 bytes, in front of the bucket table.
  if (d.kind == 1) {
    for (int i = 0; i < 26; ++i, at += 2) d.sectionSizes.push_back(DecodeFixed16(U(f, at)));
  }
  for (int i = 0; i < 677; ++i, at += 2) d.bucketTable.push_back(DecodeFixed16(U(f, at)));
  std::vector<uint32_t> sizes;
  // 677 four-byte bucket sizes follow the bucket table; the size at index b bounds the last block
  // of bucket b.
  for (int i = 0; i < 677; ++i, at += 4) sizes.push_back(DecodeFixed32(U(f, at)));
  const size_t sub = at;
  // The sub-index holds one six-byte record per key plus a closing record, and the letter sections
  // come right after it.
  d.sectionsStart = sub + 6 * (d.records + 1);
  size_t data = d.sectionsStart;
  for (uint16_t s : d.sectionSizes) data += s;
  for (int b = 0; b < 676; ++b) {
    // Records of bucket b run from bucketTable[b] up to bucketTable[b + 1]; each holds two key
    // bytes and then a four-byte start within the bucket's data.
    for (size_t r = d.bucketTable[b]; r < d.bucketTable[b + 1]; ++r) {
      const size_t rec = sub + 6 * r;
      const size_t start = DecodeFixed32(U(f, rec + 2));
      // A block ends where the next record of the same bucket starts, and the last block ends at
      // the bucket's size.
      const size_t end = r + 1 < d.bucketTable[b + 1]
                             ? DecodeFixed32(U(f, rec + 8))
                             : sizes[b];
      d.blocks.push_back({b, f[rec], f[rec + 1],
                          f.substr(data + start, end - start)});
    }
    data += sizes[b];
  }
  // Walking every bucket's size must land exactly on the file's end.
  EXPECT_EQ(data, f.size()) << "bucket data must end the file";
  return d;
}

// The head words of a block, in order.
std::vector<std::string> HeadWords(const std::string& block) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < block.size()) {
    size_t len = static_cast<unsigned char>(block[at++]);
    // A first byte of 255 means a second byte follows and the length is 254 plus it: 255 gives 01,
    // and 509 gives FF.
    if (len == 255) len = 254 + static_cast<unsigned char>(block[at++]);
    // The content starts with the head word's length byte; len counts the whole content, so
    // skipping len lands on the next entry.
    const size_t hl = static_cast<unsigned char>(block[at]);
    words.push_back(block.substr(at + 1, hl));
    at += len;
  }
  EXPECT_EQ(at, block.size()) << "entries must fill their block exactly";
  return words;
}

TEST(DictWriterTest, HeaderAndTablesSitWhereTheFormatPutsThem) {
  struct Case {
    uint8_t kind;
    bool preamble;
    uint16_t preambleRecords;
    uint16_t codePage;
    size_t base;
    size_t subIndex;  // logical offset of record 0
  };
  // The sub-index offset is 677 * 2 + 677 * 4 = 4062 for kind 0, and 52 more, 4114, for kind 1
  // with its section sizes.
  const Case cases[] = {
      {0, false, 0, 0, 0, 4062},
      {1, false, 0, 1252, 0, 4114},
      {0, true, 2, 936, 820, 4062},
      {1, true, 0, 0, 296, 4114},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " preamble "
                                    << c.preamble << "/" << c.preambleRecords);
    WriterOptions o;
    o.kind = c.kind;
    o.preamble = c.preamble;
    o.preambleRecords = c.preambleRecords;
    o.codePage = c.codePage;
    const std::string f = WriteDictBytes(
        {Entry("ox", "\x01" "bull"), Entry("apple", "fruit")}, o);
    if (c.preamble) {
      EXPECT_EQ(f.substr(0, 4), "EDAT");
      EXPECT_EQ(DecodeFixed16(U(f, 292)), c.preambleRecords);
    } else {
      EXPECT_NE(f.substr(0, 4), "EDAT");
    }
    const size_t h = c.base;
    // The same 176 that places the body behind the header.
    EXPECT_EQ(DecodeFixed16(U(f, h + 4)), 176);
    EXPECT_EQ(DecodeFixed16(U(f, h + 6)), 677);
    EXPECT_EQ(f[h + 20], c.kind);
    EXPECT_EQ(f[h + 21], 6);
    // Two entries, so two records besides the closing one.
    EXPECT_EQ(DecodeFixed16(U(f, h + 22)), 2);
    if (c.codePage) {
      EXPECT_EQ(f.substr(h + 24, 4), "LXCP");
      EXPECT_EQ(DecodeFixed16(U(f, h + 28)), c.codePage);
    } else {
      // With no code page, the tag and code page bytes all stay zero.
      EXPECT_EQ(f.substr(h + 24, 6), std::string(6, '\0'));
    }
    const size_t body = h + 176;
    const size_t tables = body + (c.kind == 1 ? 52 : 0);
    // 'apple' is bucket 'ap' = 15, 'ox' is bucket 'ox' = 387.
    for (int b = 0; b <= 676; ++b) {
      // Each entry is the first record index of its bucket: apple's record 0 is in bucket 15, so
      // buckets from 16 start at 1, and from 388 at 2.
      const uint16_t want = b <= 15 ? 0 : b <= 387 ? 1 : 2;
      ASSERT_EQ(DecodeFixed16(U(f, tables + 2 * b)), want) << "bucket " << b;
    }
    // Length prefix, head length, head word and text: 1 + 1 + 5 + 5 = 12 for apple, and 1 + 1 + 2
    // + 5 = 9 for ox.
    const size_t apple = 1 + 1 + 5 + 5, ox = 1 + 1 + 2 + 5;
    // The size table starts 1354 bytes, 677 two-byte entries, after the bucket table.
    EXPECT_EQ(DecodeFixed32(U(f, tables + 1354 + 4 * 15)), apple);
    EXPECT_EQ(DecodeFixed32(U(f, tables + 1354 + 4 * 387)), ox);
    EXPECT_EQ(DecodeFixed32(U(f, tables + 1354 + 4 * 676)), 0u);
    const size_t sub = body + c.subIndex;
    // Apple's record keys on its third and fourth letters "pl"; ox has none, so its key is two
    // blanks. Both start at offset 0 of their own bucket.
    EXPECT_EQ(f.substr(sub, 6), std::string("pl\0\0\0\0", 6));
    EXPECT_EQ(f.substr(sub + 6, 6), std::string("  \0\0\0\0", 6));
    // Three records (two and the closing one), then the data.
    EXPECT_EQ(f.size(), sub + 18 + apple + ox);
    EXPECT_EQ(f.substr(sub + 18), std::string("\x0b\x05" "applefruit"
                                              "\x08\x02" "ox\x01" "bull"));
  }
}

TEST(DictWriterTest, EmptyListGivesAnEmptyButWellFormedFile) {
  const std::string f = WriteDictBytes({});
  // An empty file is the header, the tables and a single closing record.
  EXPECT_EQ(f.size(), 176u + 4062 + 6);
  const Decoded d = Decode(f);
  EXPECT_EQ(d.records, 0u);
  EXPECT_TRUE(d.blocks.empty());
}

TEST(DictWriterTest, GroupsByKeyAndOrdersRecordsAndEntries) {
  // Given out of order; 'ab', 'ab-c', 'ab c' and 'AB' share bucket 'ab'.
  const std::vector<WriterEntry> entries = {
      Entry("abcd", "1"),  Entry("ab-c", "2"), Entry("abc", "3"),
      Entry("AB", "4"),    Entry("ab", "5"),   Entry("abcde", "6"),
      Entry("abCD", "7"),  Entry("3D", "8"),   Entry("abz", "9"),
      Entry("ab c", "10"), Entry("a", "11"),   Entry("Zz", "12"),
      Entry("abcD", "13"), Entry("ab", "14"),  Entry("ABCDa", "15"),
  };
  const Decoded d = Decode(WriteDictBytes(entries));
  struct Want {
    std::string bucket;
    std::string pair;
    std::vector<std::string> heads;
  };
  // As the expected table shows, a missing or non-letter character counts as 'a' in the bucket
  // ("a" and "3D") and as a blank in the pair ("ab-c"). Records run in pair order, and entries
  // within a block are in case-blind head-word order, so "ABCDa" comes before "abcde".
  const std::vector<Want> want = {
      {"aa", "  ", {"a"}},
      {"ab", "  ", {"AB", "ab", "ab"}},
      {"ab", " c", {"ab c", "ab-c"}},
      {"ab", "c ", {"abc"}},
      {"ab", "cd", {"abcd", "abCD", "abcD", "ABCDa", "abcde"}},
      {"ab", "z ", {"abz"}},
      {"ad", "  ", {"3D"}},
      {"zz", "  ", {"Zz"}},
  };
  ASSERT_EQ(d.blocks.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const Block& b = d.blocks[i];
    // The bucket index is the first letter times 26 plus the second.
    EXPECT_EQ(b.bucket, (want[i].bucket[0] - 'a') * 26 + want[i].bucket[1] - 'a');
    EXPECT_EQ(std::string({b.key3, b.key4}), want[i].pair);
    EXPECT_EQ(HeadWords(b.bytes), want[i].heads);
  }
  // Equal head words keep their order: 'ab' "5" before 'ab' "14", and
  // 'abcd', 'abCD', 'abcD' as given.
  EXPECT_NE(d.blocks[1].bytes.find("ab5"), std::string::npos);
  EXPECT_LT(d.blocks[1].bytes.find("ab5"), d.blocks[1].bytes.find("ab14"));
}

TEST(DictWriterTest, LengthPrefixTakesTwoBytesFrom255) {
  struct Case {
    size_t content;
    std::string prefix;
  };
  const Case cases[] = {
      {2, "\x02"},          {253, "\xfd"},        {254, "\xfe"},
      {255, "\xff\x01"},    {300, "\xff\x2e"},    {509, "\xff\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string text(c.content - 2, 'x');
    const Decoded d = Decode(WriteDictBytes({Entry("q", text)}));
    ASSERT_EQ(d.blocks.size(), 1u);
    // The content is the head length byte, "q" and the text, two bytes more than the text.
    EXPECT_EQ(d.blocks[0].bytes, c.prefix + "\x01q" + text);
  }
}

TEST(DictWriterTest, LinkedEntriesPointIntoTheirLetterSection) {
  WriterOptions o;
  o.kind = 1;
  const std::vector<WriterEntry> entries = {
      LinkedEntry("beta", "\x1e" "starts with 30", "second"),
      LinkedEntry("Alpha", "a", "first"),
      LinkedEntry("bar", "b", "shared"),
      LinkedEntry("baz", "c", "shared"),
      LinkedEntry("apt", "e", ""),
  };
  const std::string f = WriteDictBytes(entries, o);
  const Decoded d = Decode(f);
  std::vector<uint16_t> sizes(26, 0);
  // Sections are chosen by the first letter regardless of case, and each text is stored with a
  // trailing NUL; apt's empty text still takes one NUL byte, at offset 6.
  sizes[0] = 6 + 1;             // "first\0" "\0"
  // bar and baz share one copy of "shared", and beta's text follows it.
  sizes[1] = 7 + 7;             // "shared\0" "second\0"
  EXPECT_EQ(d.sectionSizes, sizes);
  EXPECT_EQ(f.substr(d.sectionsStart, 21),
            std::string("first\0\0shared\0second\0", 21));
  auto block = [&](const std::string& head) {
    for (const Block& b : d.blocks)
      if (b.bytes.find(head) != std::string::npos) return b.bytes;
    return std::string();
  };
  // A link is byte 30 then a two-byte offset into the section: 0 for Alpha, bar and baz, 6 for apt
  // and 7 for beta.
  EXPECT_EQ(block("Alpha"), std::string("\x0a\x05" "Alpha\x1e\x00\x00" "a", 11));
  EXPECT_EQ(block("apt"), std::string("\x08\x03" "apt\x1e\x06\x00" "e", 9));
  EXPECT_EQ(block("bar"), std::string("\x08\x03" "bar\x1e\x00\x00" "b", 9));
  EXPECT_EQ(block("baz"), std::string("\x08\x03" "baz\x1e\x00\x00" "c", 9));
  // Beta's own text starts with byte 30, but the link in front of it keeps that byte from being
  // read as a link; 0x17 is 23 = 1 + 4 + 3 + 15.
  EXPECT_EQ(block("beta"),
            std::string("\x17\x04" "beta\x1e\x07\x00" "\x1e" "starts with 30",
                        24));
}

// Entries of one key whose sizes add up to the given total: 511-byte
// entries and two to make up the rest.
std::vector<WriterEntry> BlockOf(size_t total) {
  std::vector<WriterEntry> entries;
  size_t left = total;
  while (left > 510) {
    // 1 + 4 + 504 = 509 bytes of content plus a two-byte prefix makes 511.
    entries.push_back(Entry("abcd", std::string(504, 'x')));  // 509 + 2
    left -= 511;
  }
  // Split the rest in two one-byte-prefix entries (each 7..255 bytes).
  const size_t first = left / 2, second = left - first;
  // A rest of n bytes takes 1 prefix byte, 1 head length byte, 4 head word bytes, and n - 6 text
  // bytes.
  entries.push_back(Entry("abcd", std::string(first - 6, 'y')));
  entries.push_back(Entry("abcd", std::string(second - 6, 'z')));
  return entries;
}

TEST(DictWriterTest, BlockOf131071BytesIsStored) {
  const Decoded d = Decode(WriteDictBytes(BlockOf(131071)));
  ASSERT_EQ(d.blocks.size(), 1u);
  EXPECT_EQ(d.blocks[0].bytes.size(), 131071u);
}

TEST(DictWriterTest, RefusesWhatCannotBeStored) {
  std::vector<WriterEntry> manyKeys;
  for (int i = 0; i < 65536; ++i) {
    // The digits of i in base 26 spell four letters, so each word has its own bucket and pair and
    // its own record.
    std::string w = {static_cast<char>('a' + i / 17576 % 26),
                     static_cast<char>('a' + i / 676 % 26),
                     static_cast<char>('a' + i / 26 % 26),
                     static_cast<char>('a' + i % 26)};
    manyKeys.push_back(Entry(w, ""));
  }
  std::vector<WriterEntry> fullSection;
  for (int i = 0; i < 16; ++i)
    fullSection.push_back(LinkedEntry("a" + std::to_string(i), "",
                                      std::string(4095, static_cast<char>('a' + i))));
  // Sixteen texts of 4095 bytes plus a NUL each fill 65536 bytes; dropping one byte leaves exactly
  // 65535.
  std::vector<WriterEntry> fullSectionExactly = fullSection;  // 65536 bytes
  fullSectionExactly[0].extended.pop_back();                  // 65535 fit

  struct Case {
    const char* name;
    std::vector<WriterEntry> entries;
    uint8_t kind;
    // A given index, not a position after sorting. For the full section, head-word order puts "a9"
    // last, so the overflow is reported at index 9.
    long entry;  // index named by the error, or -2: stored
    const char* words;  // a word the message must hold
  };
  const std::vector<Case> cases = {
      {"NUL in a head word", {Entry("ok", ""), Entry(std::string("o\0k", 3), "x")},
       0, 1, "NUL"},
      {"empty head word", {Entry("ok", ""), Entry("", "x")}, 0, -2, ""},
      {"head word of 256 bytes", {Entry(std::string(256, 'h'), "")}, 0, 0, "255"},
      {"head word of 255 bytes", {Entry(std::string(255, 'h'), "")}, 0, -2, ""},
      {"content of 510 bytes", {Entry("ab", std::string(507, 't'))}, 0, 0, "509"},
      {"linked content of 510 bytes",
       {LinkedEntry("ab", std::string(504, 't'), "x")}, 1, 0, "509"},
      {"linked content of 509 bytes",
       {LinkedEntry("ab", std::string(503, 't'), "x")}, 1, -2, ""},
      {"extended text in kind 0", {LinkedEntry("ab", "", "x")}, 0, 0, "kind 1"},
      {"extended text in kind 2", {LinkedEntry("ab", "", "x")}, 2, 0, "kind 1"},
      {"extended text behind a digit", {LinkedEntry("1ab", "", "x")}, 1, 0, "letter"},
      // An empty one too: there is no section for its link to lead into.
      {"empty extended text in kind 0", {LinkedEntry("cat", "x", "")}, 0, 0,
       "kind 1"},
      {"empty extended text in kind 2", {LinkedEntry("cat", "x", "")}, 2, 0,
       "kind 1"},
      {"empty extended text behind a digit",
       {Entry("apt", "e"), LinkedEntry("9lives", "d", "")}, 1, 1, "letter"},
      {"empty extended text behind a byte over 127",
       {LinkedEntry("\xe9t\xe9", "", "")}, 1, 0, "letter"},
      {"extended text of 4096 bytes",
       {LinkedEntry("ab", "", std::string(4096, 'e'))}, 1, 0, "4095"},
      {"extended text of 4095 bytes",
       {LinkedEntry("ab", "", std::string(4095, 'e'))}, 1, -2, ""},
      {"extended text with a NUL",
       {LinkedEntry("ab", "", std::string("a\0b", 3))}, 1, 0, "NUL"},
      {"plain text starting with 30", {Entry("ab", "\x1e" "x")}, 0, 0, "30"},
      {"plain text starting with 31", {Entry("ab", "\x1f" "x")}, 1, 0, "31"},
      {"plain text with 30 later", {Entry("ab", "x\x1e")}, 0, -2, ""},
      {"block of 131072 bytes", BlockOf(131072), 0,
       static_cast<long>(BlockOf(131072).size()) - 1, "131071"},
      {"letter section of 65536 bytes", fullSection, 1, 9, "65535"},
      {"letter section of 65535 bytes", fullSectionExactly, 1, -2, ""},
      {"65536 distinct keys", manyKeys, 0, 65535, "65535"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterOptions o;
    o.kind = c.kind;
    std::string out = "untouched";
    WriterError error;
    const bool ok = WriteDictionary(c.entries, o, &out, &error);
    if (c.entry == -2) {
      EXPECT_TRUE(ok) << error.message;
      continue;
    }
    EXPECT_FALSE(ok);
    // A refused write must leave the output string as it was.
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(error.entry, c.entry);
    EXPECT_NE(error.message.find(c.words), std::string::npos) << error.message;
  }
}

TEST(WriteFileAtomicallyTest, ReplacesTheFileAndLeavesNothingElse) {
  test::TempDir dir;
  const std::string path = dir.File("out.dic");
  test::WriteBytes(path, "old contents");
  std::string error;
  // The embedded NUL checks that all nine bytes are written.
  ASSERT_TRUE(WriteFileAtomically(path, std::string("new\0bytes", 9), &error))
      << error;
  EXPECT_EQ(test::ReadBytes(path), std::string("new\0bytes", 9));
  ASSERT_TRUE(WriteFileAtomically(dir.File("fresh.dic"), "x", &error)) << error;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the two target files remain in the folder, with no temporary file left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"fresh.dic", "out.dic"}));
}

TEST(WriteFileAtomicallyTest, FailureLeavesTheOldFileAndNoTemporary) {
  test::TempDir dir;
  std::string error;
  // A missing folder.
  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/out.dic"), "x", &error));
  EXPECT_FALSE(error.empty());
  // A folder where the file should go.
  std::filesystem::create_directory(dir.File("taken"));
  test::WriteBytes(dir.File("taken/keep"), "kept");
  error.clear();
  // The target path is a folder, so the write fails and must leave that folder's contents alone.
  EXPECT_FALSE(WriteFileAtomically(dir.File("taken"), "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(test::ReadBytes(dir.File("taken/keep")), "kept");
  size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++count;
  }
  // After both failures the temporary folder holds only "taken".
  EXPECT_EQ(count, 1u) << "only the folder 'taken' remains";
}

}  // namespace
}  // namespace lexora

// The format decoder on its own: every kind of damaged entry with the
// reason it gives, the body's layout, sub-index records and result records
// at their limits.
// Blocks are held in buffers of exactly their size, so that a read past
// the end shows under the sanitizers.
#include "format/format_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/engine_test_util.h"

namespace lexora::test {
namespace {

using engine::BlockRange;
using engine::DecodeBlockRange;
using engine::DecodeEntry;
using engine::DecodeSubIndexRecord;
using engine::EndsScan;
using engine::EntryDamage;
using engine::EntryRecord;
using engine::ResultRecord;
using engine::ResultRecordIterator;
using engine::SubIndexRecord;

// Turns a damage value into a word for EXPECT_STREQ, so a failed case prints the reason by name
// rather than as a number; a value outside the listed enumerators prints as "?".
const char* Name(EntryDamage d) {
  switch (d) {
    case EntryDamage::kNone: return "none";
    case EntryDamage::kLengthZero: return "length zero";
    case EntryDamage::kLengthCut: return "length cut";
    case EntryDamage::kPastBlock: return "past block";
    case EntryDamage::kHeadWordPastContent: return "head word past content";
    case EntryDamage::kLinkWithoutOffset: return "link without offset";
  }
  return "?";
}

// The bytes of s in a buffer of exactly their size.
std::vector<unsigned char> Bytes(const std::string& s) {
  return std::vector<unsigned char>(s.begin(), s.end());
}

// A null pointer reads as the empty string, so a damaged entry with no head word or text compares
// equal to an expected "".
std::string Text(const unsigned char* p, size_t n) {
  return p == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(p), n);
}

// Each case gives the block, the start offset and what the decode must leave behind. A length byte
// counts the head-length byte, the head word and the text, so "apple"/"text" takes 1 + 1 + 5 + 4 =
// 11 bytes. A length byte of 255 is followed by a second byte that is added to 254: 255, 0 means
// 254 and 255, 46 means 300.
TEST(DecodeEntryTest, EachDamageGivesItsReason) {
  const std::string apple = EntryBytes("apple", "text");
  const std::string content300 = EntryBytes("long", std::string(295, 'x'));
  struct Case {
    const char* name;
    std::string block;
    size_t start;
    EntryDamage damage;
    size_t next;          // *pos afterwards
    std::string head;     // when the head word was read
    bool linked;
    uint16_t linkOffset;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"sound", apple, 0, EntryDamage::kNone, 11, "apple", false, 0, "text"},
      {"second entry", apple + EntryBytes("apples", ""), 11, EntryDamage::kNone, 19,
       "apples", false, 0, ""},
      {"empty head word", EntryBytes("", "t"), 0, EntryDamage::kNone, 3, "", false, 0, "t"},
      {"head word fills the content", "\x04\x03" "abc", 0, EntryDamage::kNone, 5, "abc",
       false, 0, ""},
      {"content of 254 in one byte", EntryBytes("a", std::string(252, 'y')), 0,
       EntryDamage::kNone, 255, "a", false, 0, std::string(252, 'y')},
      {"content of 254 as 255, 0", std::string("\xff\x00\x01" "a", 4) + std::string(252, 'y'),
       0, EntryDamage::kNone, 256, "a", false, 0, std::string(252, 'y')},
      {"content of 300 as 255, 46", content300, 0, EntryDamage::kNone, 302, "long", false,
       0, std::string(295, 'x')},
      {"length byte 0", std::string("\x00\x05" "apple", 7), 0, EntryDamage::kLengthZero,
       0, "", false, 0, ""},
      {"length byte 0 after a sound entry", apple + std::string(1, '\0'), 11,
       EntryDamage::kLengthZero, 11, "", false, 0, ""},
      {"long prefix cut by the block's end", apple + "\xff", 11, EntryDamage::kLengthCut,
       11, "", false, 0, ""},
      {"content one byte past the block", apple.substr(0, 10), 0, EntryDamage::kPastBlock,
       0, "", false, 0, ""},
      {"long content past the block", content300.substr(0, 301), 0,
       EntryDamage::kPastBlock, 0, "", false, 0, ""},
      {"no entry at the block's end", apple, 11, EntryDamage::kPastBlock, 11, "", false, 0,
       ""},
      {"head word one past the content", "\x04\x04" "abc" "\x02\x01z", 0,
       EntryDamage::kHeadWordPastContent, 5, "", false, 0, ""},
      {"head word of 255 in a short entry", "\x02\xff" "a", 0,
       EntryDamage::kHeadWordPastContent, 3, "", false, 0, ""},
      {"link and text", EntryBytes("ab", "\x1e\x34\x12" "t"), 0, EntryDamage::kNone, 8,
       "ab", true, 0x1234, "t"},
      {"marker 31 reads as 30", EntryBytes("ab", "\x1f\xff\xff"), 0, EntryDamage::kNone,
       7, "ab", true, 0xFFFF, ""},
      {"link at the content's end", EntryBytes("", std::string("\x1e\x00\x00", 3)), 0, EntryDamage::kNone,
       5, "", true, 0, ""},
      {"marker with one offset byte", EntryBytes("ab", "\x1e\x01"), 0,
       EntryDamage::kLinkWithoutOffset, 6, "ab", false, 0, "\x1e\x01"},
      {"marker alone", EntryBytes("ab", "\x1f"), 0, EntryDamage::kLinkWithoutOffset, 5,
       "ab", false, 0, "\x1f"},
      {"marker not first is text", EntryBytes("ab", "x\x1e\x01\x02"), 0,
       EntryDamage::kNone, 8, "ab", false, 0, "x\x1e\x01\x02"},
      {"byte 29 is text", EntryBytes("ab", "\x1d\x01\x02"), 0, EntryDamage::kNone, 7, "ab",
       false, 0, "\x1d\x01\x02"},
  };
  // SCOPED_TRACE names the failing case, since every case runs through the same expectations.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy has exactly the block's size, so any read beyond it is caught by the sanitizers
    // rather than landing on a string's terminator.
    const std::vector<unsigned char> block = Bytes(c.block);
    size_t pos = c.start;
    EntryRecord e;
    const EntryDamage damage = DecodeEntry(block.data(), block.size(), &pos, &e);
    EXPECT_STREQ(Name(damage), Name(c.damage));
    EXPECT_EQ(pos, c.next);
    // The entry's offset is recorded as the start position even when the entry is damaged.
    EXPECT_EQ(e.offset, c.start);
    EXPECT_EQ(Text(e.headWord, e.headWordSize), c.head);
    EXPECT_EQ(e.body.linked, c.linked);
    EXPECT_EQ(e.body.linkOffset, c.linkOffset);
    EXPECT_EQ(Text(e.body.text, e.body.textSize), c.text);
    // The extent is known exactly when the scan may go on past the entry.
    if (EndsScan(damage)) {
      EXPECT_EQ(pos, c.start);
    } else {
      EXPECT_EQ(pos, e.end());
    }
  }
}

// What a damaged entry still tells: the checker words its reports from it.
TEST(DecodeEntryTest, DamagedEntriesKeepWhatWasRead) {
  // Starting at offset 2, the prefix 255, 10 gives content 264, so the entry would end at 2 + 2 +
  // 264 = 268, which is 261 bytes past the 7-byte block.
  const std::vector<unsigned char> past = Bytes(std::string("ab\xff\x0a" "xyz", 7));
  size_t pos = 2;
  EntryRecord e;
  ASSERT_EQ(DecodeEntry(past.data(), past.size(), &pos, &e), EntryDamage::kPastBlock);
  EXPECT_EQ(e.prefixSize, 2u);
  EXPECT_EQ(e.contentSize, 264u);
  EXPECT_EQ(e.end() - past.size(), 261u);  // bytes it runs past the block

  // A content of 3 holds only 2 head-word bytes, but 9 is claimed. The size is kept for the report
  // while the head-word pointer stays null.
  const std::vector<unsigned char> head = Bytes("\x03\x09" "ab");
  pos = 0;
  ASSERT_EQ(DecodeEntry(head.data(), head.size(), &pos, &e),
            EntryDamage::kHeadWordPastContent);
  EXPECT_EQ(e.headWordSize, 9);
  EXPECT_EQ(e.contentSize, 3u);
  EXPECT_EQ(e.headWord, nullptr);
}

// Every cut of a sound block: the entries before the cut decode whole, the
// one the cut falls in ends the scan, and nothing is read past the cut.
TEST(DecodeEntryTest, EveryCutEndsTheScanAtTheCutEntry) {
  // Entries of 4, 305 (two-byte prefix) and 9 bytes end at 4, 309 and 318. The first loop records
  // these ends from the whole block before any cut is tried.
  const std::string block = EntryBytes("a", "1") + EntryBytes("ab", std::string(300, 'x')) +
                            EntryBytes("abc", std::string("\x1e\x01\x00" "t", 4));
  std::vector<size_t> ends;
  for (size_t pos = 0; pos < block.size();) {
    EntryRecord e;
    ASSERT_EQ(DecodeEntry(reinterpret_cast<const unsigned char*>(block.data()),
                          block.size(), &pos, &e),
              EntryDamage::kNone);
    ends.push_back(pos);
  }
  ASSERT_EQ(ends.size(), 3u);
  // Every cut from 1 to 317 is tried. The number of whole entries must equal the count of recorded
  // ends at or before the cut: for example, a cut at 309 gives two.
  for (size_t cut = 1; cut < block.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<unsigned char> bytes = Bytes(block.substr(0, cut));
    size_t pos = 0;
    size_t whole = 0;
    EntryDamage damage = EntryDamage::kNone;
    while (pos < bytes.size()) {
      EntryRecord e;
      damage = DecodeEntry(bytes.data(), bytes.size(), &pos, &e);
      if (damage != EntryDamage::kNone) break;
      ++whole;
    }
    size_t expected = 0;
    while (expected < ends.size() && ends[expected] <= cut) ++expected;
    EXPECT_EQ(whole, expected);
    // A scan that stopped short of the buffer's end stopped on damage, and that damage must be one
    // that ends the scan.
    if (pos < bytes.size()) {
      EXPECT_TRUE(EndsScan(damage)) << Name(damage);
    }
  }
}

// Each record is 6 bytes: two key characters, then a little-endian 32-bit block offset. The record
// after the bucket's three lies in memory only to show it is never read.
TEST(SubIndexRecordTest, FieldsAndBlockRanges) {
  // Three records of a bucket and the one after them.
  const std::vector<unsigned char> records = Bytes(std::string(
      "\xe1\xa0\x00\x00\x00\x00"      // 'a' and blank, each with bit 7 set
      "b \x10\x00\x00\x00"            // block at 16
      "zz\xff\xff\xff\xff"            // block at 0xFFFFFFFF
      "qq\x05\x00\x00\x00",           // the next bucket's: not interpreted
      24));
  SubIndexRecord r;
  ASSERT_TRUE(DecodeSubIndexRecord(records.data(), 3, 0, &r));
  // The stored bytes have bit 7 set, yet the decoded characters come out as plain 'a' and blank,
  // so the decoder drops that bit.
  EXPECT_EQ(r.keyChar3, 'a');
  EXPECT_EQ(r.keyChar4, ' ');
  EXPECT_EQ(r.blockOffset, 0u);
  ASSERT_TRUE(DecodeSubIndexRecord(records.data(), 3, 2, &r));
  EXPECT_EQ(r.keyChar3, 'z');
  EXPECT_EQ(r.blockOffset, 0xFFFFFFFFu);
  // An index equal to the count, a count of zero and a null table are each refused.
  EXPECT_FALSE(DecodeSubIndexRecord(records.data(), 3, 3, &r));
  EXPECT_FALSE(DecodeSubIndexRecord(records.data(), 0, 0, &r));
  EXPECT_FALSE(DecodeSubIndexRecord(nullptr, 3, 0, &r));

  struct Case {
    size_t count;
    size_t index;
    uint32_t bucketSize;
    bool ok;
    uint32_t begin, end;
  };
  // A range runs from a record's offset to the next record's offset. For the bucket's last record
  // it runs to the bucket size instead, so with one record and size 7 the range is 0 to 7.
  const std::vector<Case> cases = {
      {3, 0, 100, true, 0, 16},
      // A damaged record pair: the end lies before the begin, as stored.
      {3, 1, 100, true, 16, 0xFFFFFFFF},
      // The bucket's last block runs to its end, never into the next record.
      {3, 2, 100, true, 0xFFFFFFFF, 100},
      {1, 0, 7, true, 0, 7},
      {3, 3, 100, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " records, index " << c.index);
    BlockRange range;
    EXPECT_EQ(DecodeBlockRange(records.data(), c.count, c.index, c.bucketSize, &range),
              c.ok);
    // A refused range is left unchecked, since its fields carry no meaning.
    if (!c.ok) continue;
    EXPECT_EQ(range.begin, c.begin);
    EXPECT_EQ(range.end, c.end);
  }
}

// The bucket-size table lies 1354 bytes after the bucket table, and the sub-index 2708 bytes after
// that. Kind 1 starts the tables 52 bytes later, while kinds 0 and 2 start them at 0.
TEST(BodyLayoutTest, PartsFollowOneAnother) {
  struct Case {
    const char* name;
    uint8_t kind;
    uint64_t bucketTable, bucketSizeTable, subIndex;
  };
  const std::vector<Case> cases = {
      {"kind 0", 0, 0, 1354, 4062},
      {"kind 1", 1, 52, 1406, 4114},
      {"kind 2 has no sections", 2, 0, 1354, 4062},
  };
  // Only 'a' (10) and 'z' (0xFFFF) have letter sizes, so sections 'b' through 'y' are empty and
  // all begin 10 bytes after the first.
  std::vector<unsigned char> letters(DICT_LETTER_SIZES_BYTES);
  EncodeFixed16(letters.data(), 10);                               // 'a'
  EncodeFixed16(letters.data() + DICT_FIXED16_SIZE * 25, 0xFFFF);  // 'z'
  // Bucket sizes that together pass 2^32: offsets stay exact.
  std::vector<unsigned char> sizes(DICT_BUCKET_SIZES_BYTES);
  EncodeFixed32(sizes.data(), 0xFFFFFFFF);
  EncodeFixed32(sizes.data() + DICT_FIXED32_SIZE * 1, 2);
  EncodeFixed32(sizes.data() + DICT_FIXED32_SIZE * 676, 99);  // not interpreted
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char header[DICT_HEADER_SIZE] = {};
    header[DICT_HDR_KIND] = c.kind;
    header[DICT_HDR_SUBINDEX_REC_SIZE] = 6;
    // A stored count of 0xFFFF means 65536 sub-index records, giving 6 × 65536 bytes at a record
    // size of 6.
    EncodeFixed16(header + DICT_HDR_SUBINDEX_COUNT, 0xFFFF);
    EXPECT_EQ(engine::BodyTablesStart(header), c.bucketTable);
    engine::BodyLayout layout;
    // Letter sizes are supplied only for kind 1; the other kinds get null and must report no
    // sections.
    engine::DecodeBodyLayout(header, c.kind == 1 ? letters.data() : nullptr, sizes.data(),
                             &layout);
    EXPECT_EQ(layout.letterSections, c.kind == 1);
    EXPECT_EQ(layout.bucketTable, c.bucketTable);
    EXPECT_EQ(layout.bucketSizeTable, c.bucketSizeTable);
    EXPECT_EQ(layout.subIndex, c.subIndex);
    EXPECT_EQ(layout.subIndexSize, 6u * 65536u);
    const uint64_t afterSubIndex = c.subIndex + 6u * 65536u;
    uint64_t data = afterSubIndex;
    if (c.kind == 1) {
      EXPECT_EQ(layout.letterSection[0], afterSubIndex);
      EXPECT_EQ(layout.letterSection[1], afterSubIndex + 10);
      EXPECT_EQ(layout.letterSection[25], afterSubIndex + 10);
      // Bucket data follows all the letter sections: 10 + 0xFFFF bytes past the sub-index.
      data += 10 + 0xFFFF;
    } else {
      EXPECT_EQ(layout.letterSection[0], 0u);
    }
    EXPECT_EQ(layout.bucketData[0], data);
    // Bucket offsets add up the sizes in 64 bits. For example, 0xFFFFFFFF + 2 does not wrap, and
    // the entry at index 676 (99) is not added to the final offset.
    EXPECT_EQ(layout.bucketData[1], data + 0xFFFFFFFFu);
    EXPECT_EQ(layout.bucketData[2], data + 0xFFFFFFFFu + 2);
    EXPECT_EQ(layout.bucketData[DICT_BUCKETS], data + 0xFFFFFFFFu + 2);
  }
}

// A record header is a type byte and a little-endian 16-bit payload length, so "entry" is type 0
// with a 3-byte payload. The walk stops at the first record whose header or payload is cut, and
// its position stays at that record's start.
TEST(ResultRecordTest, WalkStopsAtTheFirstRecordThatIsNotWhole) {
  const std::string entry = std::string("\x00\x03\x00" "\x01" "ab", 6);
  const std::string extended = std::string("\x01\x00\x00", 3);  // empty
  const std::string big = std::string("\x01\xff\xff", 3) + std::string(65535, 'e');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::pair<uint8_t, size_t>> records;  // type, payload length
    size_t position;  // where the walk ends
  };
  const std::vector<Case> cases = {
      {"empty", "", {}, 0},
      {"entry and empty extended text", entry + extended,
       {{DICT_REC_ENTRY, 3}, {DICT_REC_EXTENDED, 0}}, 9},
      {"longest payload", entry + big, {{DICT_REC_ENTRY, 3}, {DICT_REC_EXTENDED, 65535}},
       6 + 65538},
      {"header cut after two bytes", entry + std::string("\x01\x00", 2),
       {{DICT_REC_ENTRY, 3}}, 6},
      {"header cut after one byte", entry + std::string(1, '\x01'), {{DICT_REC_ENTRY, 3}}, 6},
      {"payload one byte short", entry + big.substr(0, big.size() - 1),
       {{DICT_REC_ENTRY, 3}}, 6},
      {"first record cut", entry.substr(0, 5), {}, 0},
      {"other types are walked too", std::string("\x07\x01\x00" "q", 4) + entry,
       {{7, 1}, {DICT_REC_ENTRY, 3}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> bytes = Bytes(c.bytes);
    ResultRecordIterator it(bytes.data(), bytes.size());
    std::vector<std::pair<uint8_t, size_t>> got;
    size_t expectedOffset = 0;
    // Offsets must chain: each record starts where the last ended, at header plus payload length.
    for (ResultRecord r; it.Next(&r);) {
      got.emplace_back(r.type, r.length);
      EXPECT_EQ(r.offset, expectedOffset);
      EXPECT_EQ(r.payload, bytes.data() + r.offset + DICT_REC_HEADER_SIZE);
      expectedOffset += r.size();
    }
    EXPECT_EQ(got, c.records);
    EXPECT_EQ(it.position(), c.position);
    ResultRecord r;
    // Once the walk has ended, further calls keep returning false.
    EXPECT_FALSE(it.Next(&r)) << "the walk stays ended";
  }
  // A null buffer with a nonzero size yields no records and leaves the position at 0.
  ResultRecordIterator none(nullptr, 10);
  ResultRecord r;
  EXPECT_FALSE(none.Next(&r));
  EXPECT_EQ(none.position(), 0u);
}

// The payload is written at bytes 3 and 4, just after the 3-byte header. Reading it back through
// the iterator checks that encoding and decoding agree on the type and length.
TEST(ResultRecordTest, HeaderEncodesAsTheWalkDecodes) {
  unsigned char header[DICT_REC_HEADER_SIZE + 2] = {};
  engine::EncodeResultRecordHeader(header, DICT_REC_EXTENDED, 2);
  header[3] = 'h';
  header[4] = 'i';
  ResultRecordIterator it(header, sizeof(header));
  ResultRecord r;
  ASSERT_TRUE(it.Next(&r));
  EXPECT_EQ(r.type, DICT_REC_EXTENDED);
  EXPECT_EQ(Text(r.payload, r.length), "hi");
}

}  // namespace
}  // namespace lexora::test

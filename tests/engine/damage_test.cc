// Damaged blocks and damaged files: the scans stop at the first entry that
// is not whole, and no damage makes the engine read outside its buffers or
// answer with anything but a result code.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "tests/engine/engine_test_util.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

using Probe = CDictEngineProbe;

// An engine with a block buffer and no dictionary: a failed open leaves
// the buffer in place.
class BlockScanTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(engine_.Open(nullptr), DICT_ERR_NOTFOUND); }

  // The head word that the scan resolves query to, or the code.
  std::string Resolve(const std::string& block, const char* query,
                      uint16_t* code) {
    Probe::SetBlock(engine_, block);
    int32_t length = -1;
    *code = Probe::FindHeadWord(engine_, query, static_cast<int32_t>(block.size()),
                                nullptr, &length);
    if (*code != DICT_OK) return "";
    std::string out(static_cast<size_t>(length), '\x55');
    int32_t filled = length;
    *code = Probe::FindHeadWord(engine_, query, static_cast<int32_t>(block.size()),
                                out.data(), &filled);
    EXPECT_EQ(filled, length);
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
  }

  // The entry record's payload that the entry scan takes for headWord.
  std::string Entry(const std::string& block, const char* headWord,
                    uint16_t* code) {
    Probe::SetBlock(engine_, block);
    int32_t size = -1;
    *code = Probe::FindEntry(engine_, headWord, nullptr,
                             static_cast<int32_t>(block.size()), &size);
    if (*code != DICT_OK) return "";
    std::string out(static_cast<size_t>(size), '\x55');
    int32_t filled = size;
    *code = Probe::FindEntry(engine_, headWord,
                             reinterpret_cast<unsigned char*>(out.data()),
                             static_cast<int32_t>(block.size()), &filled);
    std::vector<Record> records = SplitRecords(out);
    return records.empty() ? "" : records[0].payload;
  }

  CDictEngine engine_;
};

TEST_F(BlockScanTest, ScansStopAtTheFirstEntryThatIsNotWhole) {
  const std::string abou = EntryBytes("abou", "1");
  const std::string about = EntryBytes("about", "2");
  const std::string abouts = EntryBytes("abouts", "3");
  std::string badHeadLength = about;
  badHeadLength[1] = static_cast<char>(200);  // hl beyond the content
  std::string fullHeadLength = about;
  fullHeadLength[1] = static_cast<char>(about.size() - 2);  // hl = L - 1
  struct Case {
    const char* name;
    std::string block;
    const char* query;
    uint16_t code;
    const char* headWord;
  };
  const std::vector<Case> cases = {
      {"whole block", abou + about + abouts, "abouts", DICT_OK, "abouts"},
      {"head-word length beyond content", abou + badHeadLength + abouts, "abouts",
       DICT_OK, "abou"},
      {"length byte 0", abou + std::string(1, '\0') + abouts, "abouts", DICT_OK, "abou"},
      {"entry past the block's end", abou + abouts.substr(0, abouts.size() - 1),
       "abouts", DICT_OK, "abou"},
      {"long prefix cut by the block's end", abou + "\xff", "abouts", DICT_OK, "abou"},
      {"long prefix past the block's end", abou + "\xff\x01" + std::string(200, 'z'),
       "abouts", DICT_OK, "abou"},
      {"head word fills the content", fullHeadLength, "about", DICT_OK, "about2"},
      {"first entry damaged", badHeadLength + abou, "abou", DICT_ERR_NOTFOUND, nullptr},
      {"only a length byte 0", std::string(1, '\0'), "", DICT_ERR_NOTFOUND, nullptr},
      {"other key first: taken at once", EntryBytes("zebra", "z") + about, "about",
       DICT_OK, "zebra"},
      {"trailing blanks dropped in pass 1", EntryBytes("ab  ", "x"), "ab", DICT_OK, "ab"},
      {"kept in pass 2", EntryBytes("ab  ", "x"), "ab ", DICT_OK, "ab  "},
      {"nothing but blanks", EntryBytes("   ", "x"), "", DICT_OK, ""},
      // Pass 2 compares unsigned bytes: 0x7F is below 0x80, 0xE9 above.
      {"bytes above 127 sort last", EntryBytes("caf\x7f", "1") + EntryBytes("caf\xe9", "2"),
       "caf\x80", DICT_OK, "caf\xe9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t code = 0;
    const std::string got = Resolve(c.block, c.query, &code);
    EXPECT_EQ(code, c.code);
    if (c.headWord != nullptr) {
      EXPECT_EQ(got, c.headWord);
    }
  }
}

TEST_F(BlockScanTest, EntryScanOnDamagedBlocks) {
  const std::string abou = EntryBytes("abou", "1");
  std::string bad = EntryBytes("about", "2");
  bad[1] = static_cast<char>(100);
  struct Case {
    const char* name;
    std::string block;
    const char* headWord;
    uint16_t code;
    std::string payload;
  };
  const std::vector<Case> cases = {
      {"whole", abou + EntryBytes("about", "2"), "about", DICT_OK, "\x05" "about2"},
      {"damaged entry ends the scan", abou + bad, "about", DICT_OK, "\x04" "abou1"},
      {"stored blanks kept", EntryBytes("ab ", "x"), "ab", DICT_OK, "\x03" "ab x"},
      {"no whole entry", bad, "about", DICT_ERR_NOTFOUND, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t code = 0;
    EXPECT_EQ(Entry(c.block, c.headWord, &code), c.payload);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(BlockScanTest, BlockMustLieWithinTheBuffer) {
  Probe::SetBlock(engine_, EntryBytes("about", "x"));
  for (int32_t length : {0, -1, -100000, 131072, 131073, 0x7FFFFFFF}) {
    SCOPED_TRACE(length);
    int32_t out = 77;
    EXPECT_EQ(Probe::FindHeadWord(engine_, "about", length, nullptr, &out),
              DICT_ERR_NOTFOUND);
    EXPECT_EQ(Probe::FindEntry(engine_, "about", nullptr, length, &out),
              DICT_ERR_NOTFOUND);
    EXPECT_EQ(out, 77);
  }
  int32_t out = 77;
  EXPECT_EQ(Probe::FindHeadWord(engine_, nullptr, 10, nullptr, &out), DICT_ERR_PARAM);
  EXPECT_EQ(Probe::FindEntry(engine_, nullptr, nullptr, 10, &out), DICT_ERR_PARAM);
  // The largest block that fits: zeros, whose first length byte is 0.
  Probe::SetBlock(engine_, std::string(131071, '\0'));
  EXPECT_EQ(Probe::FindHeadWord(engine_, "about", 131071, nullptr, &out),
            DICT_ERR_NOTFOUND);
  // Without a block buffer there is nothing to scan.
  CDictEngine empty;
  EXPECT_EQ(Probe::FindHeadWord(empty, "about", 10, nullptr, &out), DICT_ERR_PARAM);
  EXPECT_EQ(Probe::FindEntry(empty, "about", nullptr, 10, &out), DICT_ERR_PARAM);
  int size = 5;
  EXPECT_EQ(empty.Lookup("about", nullptr, &size, 0), DICT_ERR_NOTFOUND);
  EXPECT_EQ(size, 5);
}

// A fill call takes the size its size call reported as the capacity of its
// buffer: should the block have changed in between, it refuses rather
// than write past it.
TEST_F(BlockScanTest, FillCallsStayWithinTheReportedSize) {
  Probe::SetBlock(engine_, EntryBytes("about", "text"));
  const int32_t blockLength = static_cast<int32_t>(EntryBytes("about", "text").size());
  std::string buffer(64, '\x55');
  int32_t length = 5;  // "about" needs 6 with its NUL
  EXPECT_EQ(Probe::FindHeadWord(engine_, "about", blockLength, buffer.data(), &length),
            DICT_ERR_NOTFOUND);
  EXPECT_EQ(length, 5);
  length = 6;
  EXPECT_EQ(Probe::FindHeadWord(engine_, "about", blockLength, buffer.data(), &length),
            DICT_OK);
  EXPECT_EQ(buffer.substr(0, 7), std::string("about\0\x55", 7));

  buffer.assign(64, '\x55');
  auto* out = reinterpret_cast<unsigned char*>(buffer.data());
  int32_t size = 12;  // the record needs 3 + 10
  EXPECT_EQ(Probe::FindEntry(engine_, "about", out, blockLength, &size), DICT_ERR_NOTFOUND);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(buffer, std::string(64, '\x55'));
  size = 13;
  EXPECT_EQ(Probe::FindEntry(engine_, "about", out, blockLength, &size), DICT_OK);
  EXPECT_EQ(size, 13);
  EXPECT_EQ(buffer.substr(0, 14), std::string("\0\x0a\0\x05" "about" "text" "\x55", 14));
}

TEST_F(BlockScanTest, AVeryLongQueryIsShortenedToTheLongestHeadWord) {
  const std::string block = EntryBytes("abou", "1") + EntryBytes("about", "2");
  uint16_t code = 0;
  EXPECT_EQ(Resolve(block, ("about" + std::string(100000, 'z')).c_str(), &code),
            "about");
  EXPECT_EQ(code, DICT_OK);
  EXPECT_EQ(Resolve(block, ("abou" + std::string(300, 'a')).c_str(), &code), "about");
  EXPECT_EQ(Resolve(block, std::string(300, 'b').c_str(), &code), "abou");
}

// A dictionary with every feature: preamble, both length prefixes, linked
// entries, several buckets and blocks.
std::string FullFile() {
  std::vector<WriterEntry> entries = {
      Entry("a", "\x01" "article"),
      Entry("ab ", "\x01with a blank"),
      Entry("abound", "\x02plenty"),
      Entry("about", "\x01near"),
      LinkedEntry("apple", "\x01" "fruit", std::string(300, 'm')),
      Entry("apply", "\x02" + std::string(290, 'y')),
      LinkedEntry("axe", "\x01tool", "chop"),
      Entry("I", "\x03me"),
      LinkedEntry("zebra", "\x01striped", "horse"),
  };
  WriterOptions options;
  options.kind = 1;
  options.preamble = true;
  options.preambleRecords = 1;
  std::string bytes;
  WriterError error;
  EXPECT_TRUE(WriteDictionary(entries, options, &bytes, &error)) << error.message;
  return bytes;
}

// Opens the bytes and looks words up; every answer must be a result code of
// the documented set, and every success must give well-formed records.
void Exercise(const std::string& path) {
  static const std::set<uint16_t> kOpenCodes = {DICT_OK, DICT_ERR_NOMEM,
                                                DICT_ERR_FORMAT, DICT_ERR_NOTFOUND};
  static const std::set<uint16_t> kLookupCodes = {DICT_OK, DICT_ERR_PARAM,
                                                  DICT_ERR_NOMEM, DICT_ERR_NOTFOUND};
  CDictEngine engine;
  const uint16_t opened = engine.Open(path.c_str());
  ASSERT_TRUE(kOpenCodes.count(opened)) << opened;
  for (const char* word : {"about", "apple", "apply", "axe", "zebra", "I", "", "abx", "mmm"}) {
    for (uint16_t flag : {0, 2}) {
      LookupOutcome out = LookupWord(engine, word, flag);
      ASSERT_TRUE(kLookupCodes.count(out.code)) << word << " " << out.code;
      if (opened != DICT_OK) {
        ASSERT_EQ(out.code, DICT_ERR_NOTFOUND) << "a lookup after a failed open";
      }
      if (out.code == DICT_OK) {
        std::vector<Record> records = SplitRecords(out.records);
        ASSERT_FALSE(records.empty());
        ASSERT_EQ(records[0].type, DICT_REC_ENTRY);
      }
    }
  }
}

TEST(DamagedFileTest, EveryTruncationGivesOnlyResultCodes) {
  const std::string bytes = FullFile();
  TempDir dir;
  const std::string path = dir.File("d.dic");
  for (size_t n = 0; n <= bytes.size(); n += (n < 6000 ? 1 : 7)) {
    SCOPED_TRACE(n);
    WriteBytes(path, bytes.substr(0, n));
    Exercise(path);
    if (HasFatalFailure()) return;
  }
}

TEST(DamagedFileTest, EveryFlippedByteGivesOnlyResultCodes) {
  const std::string bytes = FullFile();
  const FileLayout layout(bytes);
  TempDir dir;
  const std::string path = dir.File("d.dic");
  // Each byte set to its complement and to 0xFF, the long-length marker.
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Bytes nobody interprets (most of the preamble and the header), the
    // bucket size table and the long runs of text are mostly zeros or
    // repeats: every tenth of them is enough, and every third entry byte
    // of the bucket table.
    const bool unread =
        (i >= 4 && i < DICT_PREAMBLE_COUNT_OFFSET) ||
        (i >= DICT_PREAMBLE_SIZE && i < layout.base) ||
        (i >= layout.base + DICT_HDR_WRITER_TAG && i < layout.base + DICT_HEADER_SIZE);
    const bool dull = unread || (i >= layout.bucketSizes && i < layout.subIndex) ||
                      (i > layout.subIndex + 2000);
    if (dull && i % 10 != 0) continue;
    if (i >= layout.bucketTable && i < layout.bucketSizes && i % 3 != 0) continue;
    for (unsigned char v : {static_cast<unsigned char>(~bytes[i]),
                            static_cast<unsigned char>(0xFF)}) {
      SCOPED_TRACE(std::to_string(i) + " = " + std::to_string(v));
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(v);
      WriteBytes(path, damaged);
      Exercise(path);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace lexora::test

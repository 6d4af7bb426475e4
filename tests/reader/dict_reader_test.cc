// Reading files back: what the writer stored comes back in file order and
// writes the same bytes again; damage gives an error naming its place.
#include "reader/dict_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/format.h"
#include "tests/util/test_util.h"
#include "reader/dict_check.h"

namespace lexora {
namespace {

using test::Entry;
using test::LinkedEntry;
using test::ShowEntry;
using test::WriteDictBytes;

std::vector<std::string> Show(const std::vector<WriterEntry>& entries) {
  std::vector<std::string> out;
  for (const WriterEntry& e : entries) out.push_back(ShowEntry(e));
  return out;
}

std::vector<WriterEntry> Mixed() {
  return {
      Entry("zebra", "\x01" "striped"),
      LinkedEntry("Apple", "\x19" "ap\x19" "\x01" "fruit\x1a", "long text"),
      Entry("apple", std::string("\x00\x1e", 2)),
      LinkedEntry("apply", "\x1f" "starts with 31", ""),
      Entry("7up", ""),
      Entry("ab ", std::string(400, 'x')),
      Entry("ab", "y"),
      LinkedEntry("bank", "b", "long text"),
      LinkedEntry("bunk", "b", std::string(4095, 'q')),
  };
}

TEST(DictReaderTest, GivesBackTheEntriesInFileOrderAndTheSameBytes) {
  struct Case {
    uint8_t kind;
    bool preamble;
    uint16_t records;
    uint16_t codePage;
  };
  for (const Case c : {Case{1, false, 0, 1252}, Case{1, true, 3, 936},
                       Case{0, true, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
    WriterOptions o;
    o.kind = c.kind;
    o.preamble = c.preamble;
    o.preambleRecords = c.records;
    o.codePage = c.codePage;
    std::vector<WriterEntry> entries = Mixed();
    if (c.kind != 1) {
      // Without sections every entry is plain; a text that begins with 31
      // can then not be stored.
      for (WriterEntry& e : entries) {
        if (e.hasExtended) e = Entry(e.headWord, e.text);
        if (!e.text.empty() && e.text[0] == '\x1f') e.text[0] = '!';
      }
    }
    const std::string file = WriteDictBytes(entries, o);
    DictContents back;
    std::string error;
    ASSERT_TRUE(ReadDictionary(file, &back, &error)) << error;
    EXPECT_EQ(back.options.kind, c.kind);
    EXPECT_EQ(back.options.preamble, c.preamble);
    EXPECT_EQ(back.options.preambleRecords, c.records);
    EXPECT_EQ(back.options.codePage, c.codePage);
    EXPECT_EQ(back.hasWriterTag, c.codePage != 0);
    // File order: key, then head word folded; '7up' has the key 'aup '.
    const std::vector<size_t> order = {6, 5, 1, 2, 3, 4, 7, 8, 0};
    std::vector<WriterEntry> want;
    for (size_t i : order) want.push_back(entries[i]);
    EXPECT_EQ(Show(back.entries), Show(want));
    EXPECT_EQ(WriteDictBytes(back.entries, back.options), file);
  }
}

TEST(DictReaderTest, DamageGivesAnErrorWithItsPlace) {
  WriterOptions o;
  o.kind = 1;
  const std::string good =
      WriteDictBytes({Entry("ab", "x"), LinkedEntry("abc", "y", "ext")}, o);
  // Offsets in this file: body at 176, sub-index at 176 + 4114, two
  // records and the closing one, then the section "ext\0" and the data.
  const size_t sub = 176 + 4114;
  const size_t data = sub + 18 + 4;
  struct Case {
    const char* name;
    size_t at;      // byte to change, or the new length for truncation
    int value;      // new byte value; -1: truncate to `at` bytes
    const char* words;
  };
  const Case cases[] = {
      {"empty file", 0, -1, "header"},
      {"header cut short", 100, -1, "header"},
      {"tables cut short", 176 + 1000, -1, "tables"},
      {"body offset past the end", 5, 0xFF, "body"},
      {"block past the end", data + 3, -1, "past the end"},
      {"records past the end", sub + 3, -1, "sub-index"},
      {"entry length 0", data, 0, "length 0"},
      {"entry runs past its block", data, 9, "past the end of its block"},
      {"head word past its entry", data + 1, 5, "head word"},
      {"link without its offset", data + 4, 30, "LinkOffset"},
      {"block of 0 bytes", sub + 8, 0, "0 bytes"},
      {"two-byte length cut by the block's end", data, 255, "runs past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    if (c.value < 0)
      bad.resize(c.at);
    else
      bad[c.at] = static_cast<char>(c.value);
    DictContents back;
    std::string error;
    EXPECT_FALSE(ReadDictionary(bad, &back, &error));
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

TEST(DictReaderTest, FollowsTheEngineWhereAFileIsOdd) {
  WriterOptions o;
  o.kind = 1;
  const std::string good =
      WriteDictBytes({Entry("ab", "x"), LinkedEntry("abc", "y", "ext")}, o);
  // BucketCount 2 leaves only bucket 0 ('aa'): bucket 'ab' is absent.
  {
    std::string odd = good;
    odd[6] = 2;
    odd[7] = 0;
    DictContents back;
    std::string error;
    ASSERT_TRUE(ReadDictionary(odd, &back, &error)) << error;
    EXPECT_TRUE(back.entries.empty());
  }
  // Marker 31 reads like 30.
  {
    std::string odd = good;
    const size_t link = odd.find(std::string("abc\x1e", 4));
    ASSERT_NE(link, std::string::npos);
    odd[link + 3] = 31;
    DictContents back;
    std::string error;
    ASSERT_TRUE(ReadDictionary(odd, &back, &error)) << error;
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[1].extended, "ext");
    EXPECT_EQ(WriteDictBytes(back.entries, back.options), good);
  }
}

// A link with no letter section behind it leads nowhere: a look-up shows
// the text after it and nothing more, so the entry reads as plain, and
// written again it makes a file the checker accepts.
TEST(DictReaderTest, LinkWithNoSectionBehindItReadsAsAPlainEntry) {
  struct Case {
    const char* name;
    uint8_t kind;       // written; 7 is kind 0 with its kind byte changed
    std::string head;
    char marker;
    std::string body;   // after the marker: LinkOffset and text
    std::string text;   // the plain text read back
    const char* refusal;  // words of the writer's refusal, or null
  };
  const std::string zero("\0\0", 2);
  const std::vector<Case> cases = {
      {"kind 0", 0, "abc", 30, zero + "y", "y", nullptr},
      {"kind 7, marker 31", 7, "abc", 31, "\x05\x01" "y", "y", nullptr},
      {"kind 1, head word begins with a digit", 1, "9lives", 30,
       std::string("\x02\x00" "cat", 5), "cat", nullptr},
      {"kind 1, head word begins with a byte over 127", 1, "\xe9t\xe9", 31,
       zero, "", nullptr},
      // Plain, this text would read as a link: it cannot be written again.
      {"text after the link begins with 30", 0, "abd", 30,
       zero + std::string("\x1e\x00\x00z", 4),
       std::string("\x1e\x00\x00z", 4), "byte 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterOptions o;
    o.kind = c.kind == 1 ? 1 : 0;
    // Written with a placeholder where the marker goes, then patched.
    std::string file = WriteDictBytes(
        {Entry(c.head, "\x7f" + c.body), Entry("ab", "x")}, o);
    const size_t at =
        file.find(static_cast<char>(c.head.size()) + c.head + "\x7f");
    ASSERT_NE(at, std::string::npos);
    file[at + 1 + c.head.size()] = c.marker;
    if (c.kind == 7) file[DICT_HDR_KIND] = 7;
    EXPECT_FALSE(CheckDictionary(file).problems.empty());

    DictContents back;
    std::string error;
    ASSERT_TRUE(ReadDictionary(file, &back, &error)) << error;
    EXPECT_EQ(back.options.kind, o.kind);
    // 'ab' has the first key of the two.
    EXPECT_EQ(Show(back.entries),
              Show({Entry("ab", "x"), Entry(c.head, c.text)}));

    std::string again;
    WriterError werr;
    const bool written = WriteDictionary(back.entries, back.options, &again, &werr);
    if (c.refusal) {
      EXPECT_FALSE(written);
      EXPECT_NE(werr.message.find(c.refusal), std::string::npos) << werr.message;
    } else {
      ASSERT_TRUE(written) << werr.message;
      const CheckResult checked = CheckDictionary(again);
      EXPECT_TRUE(checked.problems.empty())
          << checked.problems.front().message;
    }
  }
}

TEST(DictReaderTest, EveryTruncationAndByteFlipIsHandled) {
  WriterOptions o;
  o.kind = 1;
  o.preamble = true;
  o.preambleRecords = 1;
  const std::string good = WriteDictBytes(Mixed(), o);
  DictContents back;
  std::string error;
  // Whatever the answer, reading must stay inside the bytes (the
  // sanitizer build shows a read outside them).
  for (size_t n = 0; n < good.size(); n += 97) {
    ReadDictionary(good.substr(0, n), &back, &error);
  }
  for (size_t at = 0; at < good.size(); at += 13) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0xA5);
    ReadDictionary(bad, &back, &error);
  }
}

TEST(DictReaderTest, MissingFileIsAnError) {
  test::TempDir dir;
  DictContents back;
  std::string error;
  EXPECT_FALSE(ReadDictionaryFile(dir.File("none.dic"), &back, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  EXPECT_FALSE(ReadDictionaryFile(dir.path(), &back, &error));
}

}  // namespace
}  // namespace lexora

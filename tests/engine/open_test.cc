// Opening and closing a dictionary: where the header and the tables are
// read from, every refusal, and what each leaves behind.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/dict_engine.h"
#include "engine/xfile/xfile.h"
#include "tests/engine/engine_test_util.h"
#include "tests/util/test_util.h"

#ifndef _WIN32
#include <unistd.h>

#include "tests/util/special_files.h"
#endif

namespace lexora::test {
namespace {

using Probe = CDictEngineProbe;

std::vector<WriterEntry> SmallEntries() {
  return {Entry("about", "\x01near"), Entry("apple", "\x01" "fruit"),
          Entry("zebra", "\x01striped")};
}

std::string WrittenBytes(const std::vector<WriterEntry>& entries,
                         const WriterOptions& options) {
  std::string bytes;
  WriterError error;
  EXPECT_TRUE(WriteDictionary(entries, options, &bytes, &error))
      << error.message;
  return bytes;
}

bool Found(CDictEngine& engine, const char* word) {
  return LookupWord(engine, word, 1).code == DICT_OK;
}

TEST(OpenTest, ReadsHeaderAndTablesForEitherKindAndPreamble) {
  struct Case {
    const char* name;
    uint8_t kind;
    bool preamble;
    uint16_t records;
    size_t headerAt;
    uint32_t subIndexAt;
  };
  const Case cases[] = {
      {"kind 0", 0, false, 0, 0, 4062},
      {"kind 1", 1, false, 0, 0, 4114},
      {"kind 2 has no sections", 2, false, 0, 0, 4062},
      {"preamble, no records", 0, true, 0, 296, 4062},
      {"preamble, two records", 1, true, 2, 820, 4114},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriterOptions options;
    options.kind = c.kind;
    options.preamble = c.preamble;
    options.preambleRecords = c.records;
    std::vector<WriterEntry> entries = SmallEntries();
    if (c.kind == 1) entries.push_back(LinkedEntry("apricot", "\x01" "fruit", "more"));
    const std::string bytes = WrittenBytes(entries, options);
    const std::string path = dir.File("d.dic");
    WriteBytes(path, bytes);
    ASSERT_EQ(FileLayout(bytes).base, c.headerAt);

    CDictEngine engine;
    ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
    EXPECT_NE(Probe::Body(engine), 0u);
    EXPECT_NE(Probe::BlockBuffer(engine), nullptr);
    EXPECT_EQ(Probe::ExtendedText(engine), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Probe::Header(engine)),
                          DICT_HEADER_SIZE),
              bytes.substr(c.headerAt, DICT_HEADER_SIZE));
    EXPECT_EQ(Probe::SubIndexStart(engine), c.subIndexAt);

    // Sections (kind 1) and then the buckets follow the sub-index area.
    const uint16_t records = DecodeFixed16(Probe::Header(engine) + DICT_HDR_SUBINDEX_COUNT);
    uint32_t at = c.subIndexAt + 6u * (records + 1u);
    for (int i = 0; i < DICT_LETTERS; ++i) {
      if (c.kind == 1) {
        EXPECT_EQ(Probe::LetterSectionOffset(engine, i), at);
        at += Probe::LetterSectionSize(engine, i);
      } else {
        EXPECT_EQ(Probe::LetterSectionOffset(engine, i), 0u);
        EXPECT_EQ(Probe::LetterSectionSize(engine, i), 0u);
      }
    }
    EXPECT_EQ(Probe::BucketOffset(engine, 0), at);
    if (c.kind == 1) {
      EXPECT_EQ(Probe::LetterSectionSize(engine, 0), 5u);  // "more" and NUL
    }
    for (const char* w : {"about", "apple", "zebra"}) EXPECT_TRUE(Found(engine, w)) << w;
  }
}

TEST(OpenTest, BucketOffsetsFollowTheSizeTableAndSubIndexFields) {
  TempDir dir;
  std::string bytes = WrittenBytes(SmallEntries(), WriterOptions());
  FileLayout layout(bytes);
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  // Sizes of our own choosing, the 677th included: it has no effect.
  uint32_t sum = 0;
  for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i) {
    const uint32_t size = static_cast<uint32_t>(i * 3 + 1);
    EncodeFixed32(p + layout.bucketSizes + 4 * i, size);
    if (i < DICT_BUCKETS) sum += size;
  }
  // SubIndexRecordSize 6 and SubIndexRecordCount 100: 606 bytes.
  EncodeFixed16(p + layout.base + DICT_HDR_SUBINDEX_COUNT, 100);
  const std::string path = dir.File("d.dic");
  WriteBytes(path, bytes);
  CDictEngine engine;
  ASSERT_EQ(engine.Open(path.c_str()), DICT_OK);
  EXPECT_EQ(Probe::BucketOffset(engine, 0), 4062u + 606u);
  EXPECT_EQ(Probe::BucketOffset(engine, 1), 4062u + 606u + 1u);
  EXPECT_EQ(Probe::BucketOffset(engine, 676) - Probe::BucketOffset(engine, 0), sum);
}

// Every refusal of Open, with what it leaves: the block buffer always, the
// body handle only when the refusal came after the body was opened.
TEST(OpenTest, RefusalsAndWhatTheyLeave) {
  TempDir dir;
  const std::string good = WrittenBytes(SmallEntries(), WriterOptions());
  WriterOptions kind1;
  kind1.kind = 1;
  const std::string good1 = WrittenBytes(SmallEntries(), kind1);
  const std::string header = good.substr(0, DICT_HEADER_SIZE);
  const std::string header1 = good1.substr(0, DICT_HEADER_SIZE);
  std::string edat(DICT_PREAMBLE_SIZE, '\0');
  edat.replace(0, 4, "EDAT");
  std::string edat2 = edat;
  edat2[DICT_PREAMBLE_COUNT_OFFSET] = 2;

  struct Case {
    const char* name;
    const char* path;       // used as given when bytes is not set
    const std::string* bytes;
    std::string content;
    uint16_t code;
    bool bodyOpen;
  };
  const std::string none;
  std::vector<Case> cases = {
      {"null path", nullptr, nullptr, "", DICT_ERR_NOTFOUND, false},
      {"empty path", "", nullptr, "", DICT_ERR_NOTFOUND, false},
      {"missing file", "missing.dic", nullptr, "", DICT_ERR_NOTFOUND, false},
      {"a folder", ".", nullptr, "", DICT_ERR_NOTFOUND, false},
      {"empty file", nullptr, &none, "", DICT_ERR_FORMAT, false},
      {"three bytes", nullptr, &none, "EDA", DICT_ERR_FORMAT, false},
      {"short preamble", nullptr, &none, edat.substr(0, 295), DICT_ERR_FORMAT, false},
      {"preamble, no header", nullptr, &none, edat, DICT_ERR_FORMAT, false},
      {"header cut short", nullptr, &none, header.substr(0, 175), DICT_ERR_FORMAT, false},
      {"two preamble records, header cut short", nullptr, &none,
       edat2 + std::string(524, '\0') + header.substr(0, 100), DICT_ERR_FORMAT, false},
      {"kind 1 without letter-section sizes", nullptr, &none, header1, DICT_ERR_NOTFOUND, true},
      {"bucket table cut short", nullptr, &none,
       good.substr(0, DICT_HEADER_SIZE + DICT_BUCKET_TABLE_BYTES - 1), DICT_ERR_NOTFOUND, true},
      {"size table missing", nullptr, &none,
       good.substr(0, DICT_HEADER_SIZE + DICT_BUCKET_TABLE_BYTES), DICT_ERR_NOTFOUND, true},
      {"kind 1 size table missing", nullptr, &none,
       good1.substr(0, DICT_HEADER_SIZE + 52 + DICT_BUCKET_TABLE_BYTES), DICT_ERR_NOTFOUND, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path;
    const char* arg = c.path;
    if (c.bytes != nullptr) {
      path = dir.File("case.dic");
      WriteBytes(path, c.content);
      arg = path.c_str();
    } else if (c.path != nullptr && c.path[0] != '\0') {
      path = dir.File(c.path);
      arg = path.c_str();
    }
    // The engine held a good dictionary before: nothing of it may answer.
    const std::string goodPath = dir.File("good.dic");
    WriteBytes(goodPath, good);
    CDictEngine engine;
    ASSERT_EQ(engine.Open(goodPath.c_str()), DICT_OK);
    const uint32_t earlier = Probe::Body(engine);

    EXPECT_EQ(engine.Open(arg), c.code);
    EXPECT_NE(Probe::BlockBuffer(engine), nullptr);
    EXPECT_EQ(Probe::Body(engine) != 0, c.bodyOpen);
    EXPECT_EQ(Probe::List(engine), nullptr);
    unsigned char b;
    EXPECT_EQ(CF_ReadFile(earlier, &b, 0, 1), 0u) << "the earlier body is still open";
    for (const char* w : {"about", "apple", "zebra", ""}) {
      int size = -7;
      EXPECT_EQ(engine.Lookup(w, nullptr, &size, 0), DICT_ERR_NOTFOUND) << w;
      EXPECT_EQ(size, -7);
    }
    EXPECT_EQ(engine.Close(), DICT_OK);
    EXPECT_EQ(Probe::Body(engine), 0u);
    EXPECT_EQ(Probe::BlockBuffer(engine), nullptr);
  }
}

#ifndef _WIN32
// A named pipe, a socket or a device named as the dictionary is refused at
// once, with the code of a file that cannot be opened, by the engine and
// by the file-access library alike; nothing waits for a pipe's writer.
TEST(OpenTest, RefusesAnythingButARegularFileAtOnce) {
  TempDir dir;
  alarm(60);  // a blocked open ends the test program instead of hanging
  for (const SpecialFile& f : MakeSpecialFiles(dir)) {
    SCOPED_TRACE(f.what);
    CDictEngine engine;
    EXPECT_EQ(engine.Open(f.path.c_str()), DICT_ERR_NOTFOUND);
    EXPECT_EQ(Probe::Body(engine), 0u);
    EXPECT_EQ(CF_LoadFile(f.path.c_str(), 0, nullptr, 0), 0u);
  }
  alarm(0);
}
#endif

TEST(OpenTest, OpenAgainCloseAndDestroyReleaseEverythingOnce) {
  TempDir dir;
  const std::string a = dir.File("a.dic");
  const std::string b = dir.File("b.dic");
  WriteBytes(a, WrittenBytes({Entry("about", "x")}, WriterOptions()));
  WriteBytes(b, WrittenBytes({Entry("zebra", "y")}, WriterOptions()));
  unsigned char byte;

  auto* engine = new CDictEngine;
  EXPECT_EQ(Probe::Body(*engine), 0u);
  EXPECT_EQ(Probe::BlockBuffer(*engine), nullptr);
  EXPECT_EQ(engine->Close(), DICT_OK);  // nothing held
  EXPECT_EQ(engine->Close(), DICT_OK);

  ASSERT_EQ(engine->Open(a.c_str()), DICT_OK);
  const uint32_t first = Probe::Body(*engine);
  ASSERT_EQ(engine->Open(b.c_str()), DICT_OK);
  const uint32_t second = Probe::Body(*engine);
  EXPECT_NE(first, second);
  EXPECT_EQ(CF_ReadFile(first, &byte, 0, 1), 0u);
  EXPECT_EQ(CF_ReadFile(second, &byte, 0, 1), 1u);
  EXPECT_FALSE(Found(*engine, "about"));
  EXPECT_TRUE(Found(*engine, "zebra"));

  EXPECT_EQ(engine->Close(), DICT_OK);
  EXPECT_EQ(CF_ReadFile(second, &byte, 0, 1), 0u);
  EXPECT_EQ(engine->Close(), DICT_OK);
  int size = -7;
  EXPECT_NE(engine->Lookup("zebra", nullptr, &size, 0), DICT_OK);
  EXPECT_EQ(size, -7);

  ASSERT_EQ(engine->Open(a.c_str()), DICT_OK);
  const uint32_t third = Probe::Body(*engine);
  CDictEngineBase* base = engine;
  delete base;  // through the base, as the component does
  EXPECT_EQ(CF_ReadFile(third, &byte, 0, 1), 0u);
  EXPECT_EQ(CF_FreeFile(third), 0) << "destruction did not free the body";
}

TEST(OpenTest, BaseOperationsKeepTheirDefaults) {
  CDictEngine engine;
  CDictEngineBase& e = engine;
  EXPECT_EQ(e.Reserved1(7), -1);
  EXPECT_EQ(e.Reserved2(7), -1);
  EXPECT_EQ(e.Reserved3(), -1);
  EXPECT_EQ(e.Reserved4(1, 2), -1);
  EXPECT_EQ(e.Reserved5(1, 2, 3, 4), 0);
  EXPECT_EQ(e.Reserved6(1, 2, 3, 4), 0xFFFF);
  // The base's own defaults of the operations the engine overrides.
  CDictEngineBase base;
  int size = -7;
  char* word = nullptr;
  WordList* list = nullptr;
  EXPECT_EQ(base.Open("any.dic"), 0);
  EXPECT_EQ(base.Lookup("about", nullptr, &size, 0), 0);
  EXPECT_EQ(size, -7);
  EXPECT_EQ(base.Close(), 0);
  EXPECT_EQ(base.GetWordList("about", &word), nullptr);
  EXPECT_EQ(base.NextWord(&list, &word), 0);
  EXPECT_EQ(base.PrevWord(&list, &word), 0);
  EXPECT_EQ(base.FreeWordList(0), 0);
  EXPECT_EQ(word, nullptr);
  EXPECT_EQ(base.Reserved1(7), -1);
  EXPECT_EQ(base.Reserved6(1, 2, 3, 4), 0xFFFF);
  struct Case {
    const char *word, *candidate;
    int mode, accepted;
  };
  const Case cases[] = {
      {"about", "zebra", 0, 1}, {"about", "about", 1, 1},
      {"About", "about", 1, 0}, {"About", "about", 2, 1},
      {"abou", "about", 2, 0},  {"\xC0", "\xE0", 2, 0},
      {"about", "about", 3, 0}, {"about", "about", -1, 0},
      {nullptr, "about", 0, 0}, {"about", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + (c.word ? c.word : "null"));
    const int wl = c.word ? static_cast<int>(std::strlen(c.word)) : 0;
    const int cl = c.candidate ? static_cast<int>(std::strlen(c.candidate)) : 0;
    EXPECT_EQ(e.Compare(c.word, wl, c.candidate, cl, c.mode), c.accepted);
  }
}

}  // namespace
}  // namespace lexora::test

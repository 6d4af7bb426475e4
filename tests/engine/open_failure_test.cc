// Why Open failed: the engine records the check or the read that stopped
// it beside the code it returns, and says it in words.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/dict_engine.h"
#include "engine/open_failure.h"
#include "format/format_decode.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

using engine::OpenStep;

std::string Written(const WriterOptions& options) {
  return WriteDictBytes({Entry("about", "\x01near"), Entry("zebra", "\x01striped")},
                        options);
}

TEST(OpenFailureTest, EachRefusalRecordsItsStepBesideItsCode) {
  TempDir dir;
  const std::string good = Written(WriterOptions());
  WriterOptions kind1;
  kind1.kind = 1;
  const std::string good1 = Written(kind1);
  std::string edat(DICT_PREAMBLE_SIZE, '\0');
  edat.replace(0, 4, "EDAT");

  const struct {
    const char* name;
    const char* bytes;  // null: content names a missing file, or is empty
                        // for the folder itself
    std::string content;
    uint16_t code;
    OpenStep step;
    const char* why;
  } cases[] = {
      {"missing file", nullptr, "missing.dic", DICT_ERR_NOTFOUND, OpenStep::kSystem,
       "no such file"},
      {"a folder", nullptr, "", DICT_ERR_NOTFOUND, OpenStep::kFolder, "it is a folder"},
      {"three bytes", "", "EDA", DICT_ERR_FORMAT, OpenStep::kShortMagic,
       "not a dictionary: too short for a header (the file holds 3 bytes)"},
      {"short preamble", "", edat.substr(0, 295), DICT_ERR_FORMAT,
       OpenStep::kShortPreamble,
       "not a dictionary: it begins with an \"EDAT\" preamble of 296 bytes but "
       "ends within it (the file holds 295 bytes)"},
      {"header cut short", "", good.substr(0, 175), DICT_ERR_FORMAT,
       OpenStep::kShortHeader,
       "not a dictionary: the 176-byte header at byte 0 runs past the end (the "
       "file holds 175 bytes)"},
      {"header alone", "", good.substr(0, DICT_HEADER_SIZE), DICT_ERR_NOTFOUND,
       OpenStep::kTables,
       "not a dictionary: its header (BodyOffset 176) puts the body at byte "
       "176, at or past the end (the file holds 176 bytes)"},
      {"kind 1 size table missing", "",
       good1.substr(0, DICT_HEADER_SIZE + 52 + DICT_BUCKET_TABLE_BYTES),
       DICT_ERR_NOTFOUND, OpenStep::kTables,
       "not a dictionary: its index tables run past the end: the body from byte "
       "176 holds 1406 bytes, and the tables of a kind-1 header need more than "
       "1406"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = c.bytes != nullptr   ? dir.File("case.dic")
                       : c.content.empty() ? dir.path()
                                           : dir.File(c.content);
    if (c.bytes != nullptr) WriteBytes(path, c.content);
    CDictEngine engine;
    EXPECT_EQ(engine.Open(path.c_str()), c.code);
    EXPECT_EQ(engine.LastOpenFailure().step, c.step);
    EXPECT_EQ(engine::DescribeOpenFailure(engine.LastOpenFailure()), c.why);
    if (c.step == OpenStep::kSystem) {
      EXPECT_EQ(engine.LastOpenFailure().error, ENOENT);
    }
    // A later open that succeeds leaves no reason behind.
    WriteBytes(dir.File("good.dic"), good);
    ASSERT_EQ(engine.Open(dir.File("good.dic").c_str()), DICT_OK);
    EXPECT_EQ(engine.LastOpenFailure().step, OpenStep::kNone);
    EXPECT_EQ(engine::DescribeOpenFailure(engine.LastOpenFailure()), "");
  }
  CDictEngine engine;
  EXPECT_EQ(engine.Open(nullptr), DICT_ERR_NOTFOUND);
  EXPECT_EQ(engine::DescribeOpenFailure(engine.LastOpenFailure()),
            "no file is named");
}

TEST(OpenFailureTest, TheWritersCodePageIsReadFromTheHeader) {
  TempDir dir;
  WriterOptions greek;
  greek.codePage = 1253;
  WriteBytes(dir.File("greek.dic"), Written(greek));
  WriteBytes(dir.File("plain.dic"), Written(WriterOptions()));
  CDictEngine engine;
  EXPECT_EQ(engine.RecordedCodePage(), 0u);  // nothing open
  ASSERT_EQ(engine.Open(dir.File("greek.dic").c_str()), DICT_OK);
  EXPECT_EQ(engine.RecordedCodePage(), 1253u);
  ASSERT_EQ(engine.Open(dir.File("plain.dic").c_str()), DICT_OK);
  EXPECT_EQ(engine.RecordedCodePage(), 0u);
}

}  // namespace
}  // namespace lexora::test

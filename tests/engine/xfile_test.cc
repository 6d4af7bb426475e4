// The file-access library through its four C functions.
#include "engine/xfile/xfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/xfile/body.h"
#include "tests/util/test_util.h"

namespace lexora::test {
namespace {

// A file of n bytes where byte i is (i * 7 + 3) & 0xFF.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

class XfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = Pattern(10000);
    path_ = dir_.File("body.bin");
    WriteBytes(path_, bytes_);
  }
  std::string Read(uint32_t handle, uint32_t offset, uint32_t count,
                   uint32_t* got) {
    std::string out(count, '\x55');
    *got = CF_ReadFile(handle, out.data(), offset, count);
    return out;
  }

  TempDir dir_;
  std::string bytes_;
  std::string path_;
};

TEST_F(XfileTest, ServesLogicalOffsetsFromTheBodyStart) {
  const uint32_t bodyAt = 176;
  uint32_t h = CF_LoadFile(path_.c_str(), bodyAt, nullptr, 176);
  ASSERT_NE(h, 0u);
  struct Case {
    uint32_t offset, count, delivered;
  };
  const uint32_t bodySize = 10000 - bodyAt;
  const Case cases[] = {
      {0, 52, 52},
      {0, 1354, 1354},
      {100, 1, 1},
      {bodySize - 10, 10, 10},    // ends exactly at the end
      {bodySize - 10, 4096, 10},  // reaches past it: what is there
      {bodySize - 1, 2, 1},
      {bodySize, 1, 0},           // at the end: nothing
      {bodySize + 5000, 10, 0},
      {0xFFFFFFF0u, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset) + " count " +
                 std::to_string(c.count));
    uint32_t got = 0;
    std::string out = Read(h, c.offset, c.count, &got);
    EXPECT_EQ(got, c.delivered);
    if (got > 0) {
      EXPECT_EQ(out.substr(0, got), bytes_.substr(bodyAt + c.offset, got));
    }
    EXPECT_EQ(out.substr(got), std::string(c.count - got, '\x55'))
        << "bytes beyond those delivered were written";
  }
  EXPECT_EQ(CF_FreeFile(h), 1);
}

TEST_F(XfileTest, HandlesAreNonzeroDistinctAndDieWithFree) {
  std::vector<uint32_t> handles;
  for (int i = 0; i < 50; ++i) {
    uint32_t h = CF_LoadFile(path_.c_str(), static_cast<uint32_t>(i), nullptr, 0);
    ASSERT_NE(h, 0u);
    for (uint32_t other : handles) ASSERT_NE(h, other);
    handles.push_back(h);
  }
  // Each handle keeps its own body start.
  for (size_t i = 0; i < handles.size(); ++i) {
    unsigned char b = 0;
    ASSERT_EQ(CF_ReadFile(handles[i], &b, 0, 1), 1u);
    EXPECT_EQ(b, static_cast<unsigned char>(bytes_[i]));
  }
  for (uint32_t h : handles) {
    EXPECT_EQ(CF_FreeFile(h), 1);
    unsigned char b = 0x55;
    EXPECT_EQ(CF_ReadFile(h, &b, 0, 1), 0u) << "read through a freed handle";
    EXPECT_EQ(b, 0x55);
    EXPECT_EQ(CF_FreeFile(h), 0) << "a handle was freed twice";
  }
}

TEST_F(XfileTest, RefusesWhatItCannotServe) {
  unsigned char b = 0x55;
  EXPECT_EQ(CF_ReadFile(0, &b, 0, 1), 0u);
  EXPECT_EQ(CF_ReadFile(0xFFFFFFFFu, &b, 0, 1), 0u);
  EXPECT_EQ(b, 0x55);
  EXPECT_EQ(CF_FreeFile(0), 0);
  EXPECT_EQ(CF_LoadFile(dir_.File("missing.bin").c_str(), 0, nullptr, 0), 0u);
  EXPECT_EQ(CF_LoadFile(dir_.path().c_str(), 0, nullptr, 0), 0u);  // a folder
  EXPECT_EQ(CF_LoadFile("", 0, nullptr, 0), 0u);
  EXPECT_EQ(CF_LoadFile(nullptr, 0, nullptr, 0), 0u);
  EXPECT_EQ(CF_SetSize(8), 1);

  uint32_t h = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(CF_ReadFile(h, nullptr, 0, 1), 0u);
  EXPECT_EQ(CF_ReadFile(h, &b, 0, 0), 0u);
  // A body that starts past the end of the file has nothing in it.
  uint32_t beyond = CF_LoadFile(path_.c_str(), 20000, nullptr, 0);
  ASSERT_NE(beyond, 0u);
  EXPECT_EQ(CF_ReadFile(beyond, &b, 0, 1), 0u);
  CF_FreeFile(beyond);
  CF_FreeFile(h);
}

// A body of a usual size is copied when it is loaded, so later changes of
// the file do not reach its readers; a body too large to copy is read from
// the file, and a file that shrinks under it gives short reads.
TEST_F(XfileTest, AFileThatShrinksWhileOpenNeverHarmsItsReaders) {
  const uint32_t h = CF_LoadFile(path_.c_str(), 100, nullptr, 0);
  ASSERT_NE(h, 0u);
  std::unique_ptr<xfile::Body> positional = xfile::OpenPositionalBody(path_.c_str(), 100);
  std::unique_ptr<xfile::Body> tooLarge =
      xfile::CopyBody(xfile::OpenPositionalBody(path_.c_str(), 100), 9899);
  std::unique_ptr<xfile::Body> copied =
      xfile::CopyBody(xfile::OpenPositionalBody(path_.c_str(), 100), 9900);
  ASSERT_TRUE(positional && tooLarge && copied);
  EXPECT_EQ(positional->Size(), 9900u);

  std::error_code ec;
  std::filesystem::resize_file(path_, 1000, ec);
  ASSERT_FALSE(ec) << ec.message();

  uint32_t got = 0;
  std::string out = Read(h, 0, 4096, &got);
  EXPECT_EQ(got, 4096u);
  EXPECT_EQ(out, bytes_.substr(100, 4096));
  struct Case {
    const char* name;
    xfile::Body* body;
    uint32_t delivered;
  };
  const Case cases[] = {{"positional", positional.get(), 900},
                        {"too large to copy", tooLarge.get(), 900},
                        {"copied", copied.get(), 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dest(4096, '\x55');
    EXPECT_EQ(c.body->Read(dest.data(), 0, 4096), c.delivered);
    EXPECT_EQ(dest.substr(0, c.delivered), bytes_.substr(100, c.delivered));
    EXPECT_EQ(c.body->Read(dest.data(), 2000, 10), c.delivered == 900 ? 0u : 10u);
  }
  EXPECT_EQ(positional->Size(), 900u);
  CF_FreeFile(h);
}

// Readers on shared handles, while other threads open and free handles of
// their own and one handle is freed under its readers: every read either
// delivers the right bytes or fails, and nothing crashes.
TEST_F(XfileTest, ManyThreadsAtOnce) {
  const uint32_t shared = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
  const uint32_t doomed = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
  ASSERT_NE(shared, 0u);
  ASSERT_NE(doomed, 0u);
  std::atomic<int> wrong{0};
  std::atomic<int> doomedFailures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      unsigned char buf[300];
      for (int i = 0; i < 2000; ++i) {
        const uint32_t offset = static_cast<uint32_t>((i * 131 + t * 17) % 9000);
        const uint32_t h = (i % 2 == 0) ? shared : doomed;
        const uint32_t got = CF_ReadFile(h, buf, offset, sizeof(buf));
        if (got == 0 && h == doomed) {
          ++doomedFailures;
          continue;
        }
        if (got != sizeof(buf) ||
            std::string(reinterpret_cast<char*>(buf), got) !=
                bytes_.substr(offset, got))
          ++wrong;
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        uint32_t h = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
        if (h == 0) {
          ++wrong;
          continue;
        }
        unsigned char b = 0;
        if (CF_ReadFile(h, &b, 5, 1) != 1 ||
            b != static_cast<unsigned char>(bytes_[5]))
          ++wrong;
        if (CF_FreeFile(h) != 1) ++wrong;
      }
    });
  }
  threads.emplace_back([&] {
    std::this_thread::yield();
    CF_FreeFile(doomed);
  });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(CF_ReadFile(doomed, nullptr, 0, 1), 0u);
  EXPECT_EQ(CF_FreeFile(shared), 1);
}

}  // namespace
}  // namespace lexora::test

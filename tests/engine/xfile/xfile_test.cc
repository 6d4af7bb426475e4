// The file-access library through its four C functions.
#include "engine/xfile/xfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/xfile/shared_file.h"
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

// Opening reads nothing of the body: pages come in on first use and stay.
// A file cut while open therefore still gives what was read before the cut
// and short reads where it would have to read the file again; no read
// delivers more than was asked, or bytes the file never held there.
TEST_F(XfileTest, AFileCutWhileOpenGivesShortReadsNeverACrash) {
  const std::string big = Pattern(100000);
  WriteBytes(path_, big);
  const uint32_t h = CF_LoadFile(path_.c_str(), 100, nullptr, 0);
  ASSERT_NE(h, 0u);
  uint32_t got = 0;
  std::string out = Read(h, 0, 4096, &got);  // the first page comes in
  ASSERT_EQ(got, 4096u);

  std::error_code ec;
  std::filesystem::resize_file(path_, 1000, ec);
  ASSERT_FALSE(ec) << ec.message();

  struct Case {
    uint32_t offset, count, delivered;
  };
  const uint32_t page = static_cast<uint32_t>(xfile::kPageSize);
  const Case cases[] = {
      {0, 4096, 4096},                  // read before the cut: cached
      {page - 110, 20, 10},             // the cached page, then the cut file
      {50000, 100, 0},                  // never read: the file is cut there
      {90000, 20000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    out = Read(h, c.offset, c.count, &got);
    EXPECT_EQ(got, c.delivered);
    EXPECT_EQ(out.substr(0, got), big.substr(100 + c.offset, got));
    EXPECT_EQ(out.substr(got), std::string(c.count - got, '\x55'));
  }
  // A handle opened after the cut reads the file as it is now.
  const uint32_t after = CF_LoadFile(path_.c_str(), 100, nullptr, 0);
  ASSERT_NE(after, 0u);
  out = Read(after, 0, 4096, &got);
  EXPECT_EQ(got, 900u);
  EXPECT_EQ(out.substr(0, got), big.substr(100, 900));
  CF_FreeFile(after);
  CF_FreeFile(h);
}

// Handles on one file share one cache: a second handle adds nothing to it,
// and the cache goes with the last handle.
TEST_F(XfileTest, HandlesOnOneFileShareOneCache) {
  const std::string big = Pattern(200000);
  WriteBytes(path_, big);
  const uint64_t before = xfile::CachedBytes();
  const uint32_t first = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(xfile::CachedBytes(), before) << "opening read the body";
  std::string out(big.size(), '\0');
  ASSERT_EQ(CF_ReadFile(first, out.data(), 0, static_cast<uint32_t>(out.size())),
            big.size());
  EXPECT_EQ(out, big);
  const uint64_t cached = xfile::CachedBytes();
  EXPECT_GE(cached - before, big.size());

  // Other body starts on the same file share it too.
  const uint32_t second = CF_LoadFile(path_.c_str(), 176, nullptr, 176);
  ASSERT_NE(second, 0u);
  std::string tail(big.size() - 176, '\0');
  ASSERT_EQ(CF_ReadFile(second, tail.data(), 0, static_cast<uint32_t>(tail.size())),
            tail.size());
  EXPECT_EQ(tail, big.substr(176));
  EXPECT_EQ(xfile::CachedBytes(), cached);

  EXPECT_EQ(CF_FreeFile(first), 1);
  EXPECT_EQ(xfile::CachedBytes(), cached) << "the cache went with a handle still open";
  EXPECT_EQ(CF_FreeFile(second), 1);
  EXPECT_EQ(xfile::CachedBytes(), before);
}

// Handles on one file give one file number; another file, another.
TEST_F(XfileTest, FileNumbersTellFilesApart) {
  const std::string other = dir_.File("other.bin");
  WriteBytes(other, Pattern(500));
  const uint32_t a = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
  const uint32_t b = CF_LoadFile(path_.c_str(), 176, nullptr, 176);
  const uint32_t c = CF_LoadFile(other.c_str(), 0, nullptr, 0);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(c, 0u);
  EXPECT_NE(CF_FileId(a), 0u);
  EXPECT_EQ(CF_FileId(a), CF_FileId(b));
  EXPECT_NE(CF_FileId(a), CF_FileId(c));
  const uint64_t first = CF_FileId(a);
  CF_FreeFile(a);
  CF_FreeFile(b);
  EXPECT_EQ(CF_FileId(a), 0u);
  EXPECT_EQ(CF_FileId(0), 0u);
  // Opened again once every handle was freed: a new number.
  const uint32_t again = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
  EXPECT_NE(CF_FileId(again), first);
  CF_FreeFile(again);
  CF_FreeFile(c);
}

// Past its budget the cache keeps what it holds and reads the rest from
// the file at each request: every read still delivers the right bytes.
TEST_F(XfileTest, ACacheAtItsBudgetReadsTheFile) {
  const std::string big = Pattern(300000);
  WriteBytes(path_, big);
  struct Budget {
    explicit Budget(uint64_t b) { xfile::SetCacheBudget(xfile::CachedBytes() + b); }
    ~Budget() { xfile::SetCacheBudget(xfile::kDefaultCacheBudget); }
  } budget(2 * xfile::kPageSize);
  const uint64_t before = xfile::CachedBytes();
  const uint32_t h = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
  ASSERT_NE(h, 0u);
  for (int round = 0; round < 2; ++round) {
    for (uint32_t at = 0; at < big.size(); at += 7001) {
      uint32_t got = 0;
      const std::string out = Read(h, at, 5000, &got);
      ASSERT_EQ(got, std::min<size_t>(5000, big.size() - at)) << at;
      ASSERT_EQ(out.substr(0, got), big.substr(at, got)) << at;
    }
  }
  EXPECT_LE(xfile::CachedBytes() - before, 2u * xfile::kPageSize);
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

// Threads with handles of their own on one file fill its cache together
// (often the same page at once) while another opens and frees handles on
// it: every read delivers the file's bytes, and the cache ends with the
// last handle.
TEST_F(XfileTest, ThreadsFillOneCacheTogether) {
  const std::string big = Pattern(40 * xfile::kPageSize + 123);
  WriteBytes(path_, big);
  const uint64_t before = xfile::CachedBytes();
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      const uint32_t h = CF_LoadFile(path_.c_str(), 0, nullptr, 0);
      if (h == 0) {
        ++wrong;
        return;
      }
      std::string buf(20000, '\0');
      for (int i = 0; i < 300; ++i) {
        const uint32_t offset = static_cast<uint32_t>(
            (static_cast<size_t>(i) * 7919 + static_cast<size_t>(t) * 104729) %
            big.size());
        const uint32_t count = static_cast<uint32_t>(1 + (i * 131) % buf.size());
        const uint32_t got = CF_ReadFile(h, buf.data(), offset, count);
        const uint32_t expected =
            static_cast<uint32_t>(std::min<size_t>(count, big.size() - offset));
        if (got != expected || buf.compare(0, got, big, offset, got) != 0) ++wrong;
      }
      if (CF_FreeFile(h) != 1) ++wrong;
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 100; ++i) {
      const uint32_t h = CF_LoadFile(path_.c_str(), 7, nullptr, 0);
      unsigned char b = 0;
      if (h == 0 || CF_ReadFile(h, &b, 1000, 1) != 1 ||
          b != static_cast<unsigned char>(big[1007]))
        ++wrong;
      CF_FreeFile(h);
    }
  });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(xfile::CachedBytes(), before);
}

}  // namespace
}  // namespace lexora::test

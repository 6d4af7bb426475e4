// Inside the file-access library: each file open in the process, once,
// with the cache of its pages that every handle on it shares.
//
// A file's bytes come in on first use, a page at a time, by positional
// reads, and stay until the last handle on the file is freed. Cached pages
// never change and are never freed while a handle can read them, so a read
// that finds its pages cached takes no lock and writes nothing shared. All
// caches of the process together hold at most the cache budget; once it
// is spent, further pages are read from the file at each request. The
// file is never mapped into memory: a file cut or rewritten while open
// gives short reads or other bytes, never a crash.
#ifndef LEXORA_ENGINE_XFILE_SHARED_FILE_H_
#define LEXORA_ENGINE_XFILE_SHARED_FILE_H_

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/xfile/os_file.h"

namespace lexora::xfile {

// Bytes are cached in pages of this size, aligned to the file's start.
constexpr uint32_t kPageSize = 16 * 1024;

// The budget unless SetCacheBudget says otherwise: several times a large
// dictionary, so that a usual one is served from memory once it has been
// read, while a huge file named by mistake costs no more than this.
constexpr uint64_t kDefaultCacheBudget = 64u << 20;

// A file keeps this many pages in memory from the heap; the pages it keeps
// after them are in memory that takes large pages.
constexpr uint64_t kPagesBeforeLargePages = 64;

class SharedFile {
 public:
  ~SharedFile();
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;

  // Copies up to count bytes from file offset into dest and returns how
  // many were delivered: fewer where the file ends (as it was when it was
  // opened, or sooner should it have shrunk since), 0 on failure. May be
  // called from several threads at once.
  uint32_t Read(unsigned char* dest, uint64_t offset, uint32_t count);

  // The identity the file had when it was opened.
  const FileIdentity& identity() const { return identity_; }
  // A number no other SharedFile of the process has, now or later.
  uint64_t id() const { return id_; }

 private:
  friend std::shared_ptr<SharedFile> OpenSharedFile(const char* path);

  // States of a page.
  static constexpr uint8_t kEmpty = 0;
  static constexpr uint8_t kFilling = 1;
  static constexpr uint8_t kKept = 2;

  SharedFile(std::unique_ptr<OsFile> file, const FileIdentity& identity);
  // Reads page index into the cache; false when it is not kept (another
  // thread is reading it, the budget is spent, memory runs out, the read
  // comes short).
  bool Fill(uint64_t index);
  // Where page index is to be kept: the first pages of a file in memory of
  // small pages, the others, once the file is read in many places, in
  // memory that takes large pages. Null when no memory can be had.
  unsigned char* PlaceFor(uint64_t index);

  const std::unique_ptr<OsFile> file_;
  const FileIdentity identity_;
  const uint64_t id_;
  const uint64_t pageCount_;
  // Each page of the file (of its first 4 GiB and some): its state, where
  // its bytes are once kept and how many they are. Null when the tables
  // could not be had: every read then goes to the file.
  std::unique_ptr<std::atomic<uint8_t>[]> state_;
  std::unique_ptr<unsigned char*[]> bytes_;
  std::unique_ptr<uint32_t[]> length_;
  // The memory the pages are kept in: the first few each from the heap
  // (where a program that opens and closes files again and again finds the
  // same memory again), then room for every page at its own place,
  // reserved when first needed.
  std::atomic<uint64_t> firstUsed_{0};
  std::atomic<unsigned char*> allPages_{nullptr};
  bool InAllPages(const unsigned char* p) const;
  bool registered_ = false;  // whether other opens may find this one
};

// Opens path: the SharedFile of another handle on the same file, unchanged
// since that handle opened it, or a new one. Null when the file cannot be
// opened (see OpenOsFile) or memory runs out.
std::shared_ptr<SharedFile> OpenSharedFile(const char* path);

// The most bytes that all caches together may hold. Lowering it frees
// nothing: cached pages stay until their file closes.
void SetCacheBudget(uint64_t bytes);
// The bytes all caches hold now.
uint64_t CachedBytes();

}  // namespace lexora::xfile

#endif  // LEXORA_ENGINE_XFILE_SHARED_FILE_H_

// Inside the file-access library: an open file read by positional reads,
// and what tells one file from another. One implementation per operating
// system (xfile_posix.cc, xfile_win.cc).
#ifndef LEXORA_ENGINE_XFILE_OS_FILE_H_
#define LEXORA_ENGINE_XFILE_OS_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lexora::xfile {

// Two opens of the same file, unchanged in between, give equal
// identities; a file replaced by a rename, or written since, gives
// another (its inode, size or modification time differs).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified = 0;  // in the system's finest unit

  bool operator==(const FileIdentity& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified == o.modified;
  }
};

struct FileIdentityHash {
  size_t operator()(const FileIdentity& id) const {
    uint64_t h = id.device * 0x9E3779B97F4A7C15ull;
    h ^= id.inode + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= id.size + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(id.modified) + 0x9E3779B97F4A7C15ull + (h << 6) +
         (h >> 2);
    return static_cast<size_t>(h);
  }
};

// An open file. Reads name their own offset (no shared file position), so
// they may come from several threads at once without a lock. The file
// stays open, and keeps reading the file it opened, for the object's
// life, even when the name is given to another file.
class OsFile {
 public:
  virtual ~OsFile() = default;
  // One positional read of up to count bytes at offset: how many came,
  // 0 at the end of the file or on an error.
  virtual uint32_t ReadAt(unsigned char* dest, uint64_t offset,
                          uint32_t count) = 0;
  // The file's identity as of now; false when it cannot be learnt.
  virtual bool Identity(FileIdentity* id) = 0;

  // Reads count bytes at offset, gathering partial reads; fewer only at
  // the end of the file or on an error.
  uint32_t ReadFully(unsigned char* dest, uint64_t offset, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
      const uint32_t got = ReadAt(dest + done, offset + done, count - done);
      if (got == 0) break;
      done += got;
    }
    return done;
  }
};

// Memory for a file's cache: address space reserved at once and given
// real memory a part at a time. Reserve gives null when the space cannot
// be had; Commit must succeed before a part is first written; Release
// gives back the whole reservation. AdviseLargePages asks that parts not
// yet touched come in large pages where the system offers them: touching
// fresh memory a small page at a time can cost more than reading the file,
// while a large page takes memory a small part would not need.
void* ReserveCacheMemory(size_t bytes);
bool CommitCacheMemory(void* at, size_t bytes);
void AdviseLargePages(void* base, size_t bytes);
void ReleaseCacheMemory(void* base, size_t bytes);

// Opens path for reading. Null when it cannot be opened or is not a
// regular file (a folder, a device, a pipe or a socket never holds a
// body), and when memory runs out.
std::unique_ptr<OsFile> OpenOsFile(const char* path);

}  // namespace lexora::xfile

#endif  // LEXORA_ENGINE_XFILE_OS_FILE_H_

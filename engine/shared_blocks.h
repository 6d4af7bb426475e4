// The large data blocks of a dictionary, each read and indexed once for
// every engine in the process that has the same file open.
//
// A block is found by the number of its sub-index record, without a lock;
// once published it never changes, and it stays until the last engine on
// the file lets go. Whether two engines read the same file, unchanged,
// the file-access library tells (CF_FileId). All files together hold at
// most a fixed budget; past it, engines read blocks into their own buffers
// as before.
#ifndef LEXORA_ENGINE_SHARED_BLOCKS_H_
#define LEXORA_ENGINE_SHARED_BLOCKS_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/block_index.h"

namespace lexora::engine {

// One block's bytes, as a block read leaves them in the block buffer, and
// the index of its entries.
struct SharedBlock {
  uint32_t start = 0;
  int32_t length = 0;
  std::unique_ptr<unsigned char[]> bytes;
  BlockIndex index;
};

class SharedBlocks {
 public:
  // Blocks smaller than this are read and walked by each engine: their
  // copy and walk cost less than an index. SetSmallestShared changes it
  // for the process.
  static constexpr int32_t kSmallestSharedByDefault = 4096;
  static int32_t SmallestShared();

  // The blocks of file fileId (from CF_FileId) whose records are numbered
  // below records: the ones other engines on it use, or new ones. Null for
  // fileId 0 or when memory runs out.
  static std::shared_ptr<SharedBlocks> ForFile(uint64_t fileId,
                                               uint32_t records);
  // The smallest block shared from now on, kSmallestSharedByDefault at
  // the start. A process with one engine on a file gains from sharing only
  // the blocks whose copy into the block buffer at every look-up costs more
  // than a copy and an index once, in fresh memory: the lookup tool shares
  // only the largest. Answers are the same whatever it is.
  static void SetSmallestShared(int32_t bytes);
  ~SharedBlocks();
  SharedBlocks(const SharedBlocks&) = delete;
  SharedBlocks& operator=(const SharedBlocks&) = delete;

  // The block of record number record, when it was published and lies at
  // [start, start + length); null otherwise.
  const SharedBlock* Find(uint32_t record, uint32_t start,
                          int32_t length) const;
  // Copies the block's bytes, indexes them and publishes them for record
  // number record, when some engine offered the block before (a block used
  // once, as by a program that looks up a batch of words and ends, is not
  // worth the memory). The block published (another engine's, if one came
  // first), or null: offered for the first time, the budget spent, memory
  // run out.
  const SharedBlock* Publish(uint32_t record, uint32_t start, int32_t length,
                             const unsigned char* bytes);

 private:
  SharedBlocks(uint64_t fileId, uint32_t records);

  // The tables below, made on the first offer: an engine that only opens
  // the file, or reads a few blocks, touches no memory for them.
  bool MakeTables();

  const uint64_t fileId_;
  const uint32_t records_;
  std::mutex tablesMutex_;  // making the tables only
  // One entry per record: its published block, null until then.
  std::atomic<std::atomic<const SharedBlock*>*> slots_{nullptr};
  // Whether each record's block was offered before.
  std::unique_ptr<std::atomic<uint8_t>[]> offered_;
  bool registered_ = false;  // whether other engines may find these
  // What this file's blocks take of the budget, given back with them.
  std::atomic<uint64_t> charged_{0};
};

}  // namespace lexora::engine

#endif  // LEXORA_ENGINE_SHARED_BLOCKS_H_

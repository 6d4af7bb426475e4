// What the engine keeps between calls: the block it read last, the
// sub-index records of the bucket it read last, the block it located for
// the key it located last, and what it found for the word it looked up
// last. All of it follows from the open file and the
// tables Open read from it.
#include <cstring>
#include <memory>

#include "engine/block_scan.h"
#include "engine/dict_engine.h"

// The engine's own helpers for tables and blocks.
using namespace lexora::engine;

void CDictEngine::ForgetKept() {
  m_pSharedView = nullptr;
  m_LoadedBlock = LoadedBlock();
  m_FoundEntry = FoundEntry();
  m_BlockIndex.Clear();
  m_LocatedKey = LocatedKey();
  std::memset(m_BucketOrder, kOrderUnknown, sizeof(m_BucketOrder));
  m_BucketRecords.bucket = -1;
  m_BucketRecords.count = 0;
  m_BucketRecords.bytes.reset();
  m_BucketRecords.capacity = 0;
  for (Resolution& r : m_Resolutions) r.valid = false;
  m_Records.have = false;
}

uint16_t CDictEngine::LoadBlock(uint32_t start, int32_t length) {
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(length)) return DICT_ERR_NOTFOUND;
  if (m_LoadedBlock.valid && m_LoadedBlock.start == start &&
      m_LoadedBlock.length == length)
    return DICT_OK;
  m_LoadedBlock = LoadedBlock();
  m_FoundEntry = FoundEntry();
  m_BlockIndex.Clear();
  uint32_t delivered = 0;
  const uint16_t result =
      ReadBlock(m_hBody, m_pBlockBuffer, start, length, &delivered);
  if (result == DICT_OK) {
    m_LoadedBlock.valid = true;
    m_LoadedBlock.start = start;
    m_LoadedBlock.length = length;
    m_LoadedBlock.cut = delivered < static_cast<uint32_t>(length) &&
                        uint64_t{start} + static_cast<uint64_t>(length) <=
                            m_qwBodySize;
  }
  return result;
}

uint16_t CDictEngine::RecordsOf(int32_t bucket, int32_t n,
                                const unsigned char** records) {
  if (m_BucketRecords.bucket == bucket && m_BucketRecords.count == n) {
    *records = m_BucketRecords.bytes.get();
    return DICT_OK;
  }
  // The buffer is kept for the next bucket, grown when one needs more.
  const size_t bytes = BucketRecordBytes(n);
  m_BucketRecords.bucket = -1;
  m_BucketRecords.count = 0;
  if (m_BucketRecords.capacity < bytes) {
    m_BucketRecords.bytes.reset();
    m_BucketRecords.capacity = 0;
    m_BucketRecords.bytes.reset(new (std::nothrow) unsigned char[bytes]);
    if (!m_BucketRecords.bytes) return DICT_ERR_NOMEM;
    m_BucketRecords.capacity = bytes;
  }
  const uint16_t result =
      ReadBucketRecords(m_hBody, m_dwSubIndexStart, m_BucketTable[bucket], n,
                        m_BucketRecords.bytes.get(), m_qwBodySize);
  if (result != DICT_OK) return result;
  m_BucketRecords.bucket = bucket;
  m_BucketRecords.count = n;
  *records = m_BucketRecords.bytes.get();
  return DICT_OK;
}

uint16_t CDictEngine::UseBlock(uint32_t record, uint32_t start,
                               int32_t length) {
  m_pSharedView = nullptr;
  if (m_pBlockBuffer == nullptr) return DICT_ERR_PARAM;
  if (!BlockFits(length)) return DICT_ERR_NOTFOUND;
  if (!m_pSharedBlocks || length < SharedBlocks::SmallestShared())
    return LoadBlock(start, length);
  m_pSharedView = m_pSharedBlocks->Find(record, start, length);
  if (m_pSharedView != nullptr) return DICT_OK;
  const bool loaded = m_LoadedBlock.valid && m_LoadedBlock.start == start &&
                      m_LoadedBlock.length == length;
  const uint16_t result = LoadBlock(start, length);
  if (result != DICT_OK) return result;
  // The block as read, zeros for what a short read left out, is what every
  // engine would read: published, it serves them all. A block offered
  // again by the look-up that read it is not offered twice.
  if (!loaded)
    m_pSharedView = m_pSharedBlocks->Publish(record, start, length, m_pBlockBuffer);
  return DICT_OK;
}

// The engine's life: construction, Open, Close and destruction.
#include "engine/dict_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/block_scan.h"
#include "format/format_decode.h"
#include "engine/xfile/xfile.h"

// The engine's own helpers for tables and blocks.
using namespace lexora::engine;

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads exactly n bytes at the current position; false when fewer come.
// The destination is zeroed first.
bool ReadExactly(std::FILE* f, unsigned char* dest, size_t n) {
  std::memset(dest, 0, n);
  return std::fread(dest, 1, n, f) == n;
}

// Whether the file's status is that of a regular file, else why not.
// Nothing else can be read as a dictionary: some systems open a folder for
// reading as if it were a file, and opening a named pipe waits for a
// writer that may never come. Looked at before the open, so that nothing
// waits, and on the opened file, in case it was swapped in between.
OpenStep FileKind(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return OpenStep::kNone;
  return S_ISDIR(status.st_mode) ? OpenStep::kFolder : OpenStep::kNotRegular;
}

}  // namespace

CDictEngine::CDictEngine()
    : m_bExtendedText(1),
      m_hBody(0),
      m_pBlockBuffer(nullptr),
      m_pWordList(nullptr),
      m_Header(),
      m_BucketTable(),
      m_BucketOffsets(),
      m_dwSubIndexStart(0),
      m_LetterSectionSizes(),
      m_LetterSectionOffsets(),
      m_bStepReadFailed(false),
      m_qwBodySize(0) {}

CDictEngine::~CDictEngine() { CDictEngine::Close(); }

uint16_t CDictEngine::Close() {
  ForgetKept();
  m_pSharedBlocks.reset();
  delete[] m_pBlockBuffer;
  m_pBlockBuffer = nullptr;
  if (m_hBody != 0) CF_FreeFile(m_hBody);
  m_hBody = 0;
  m_qwBodySize = 0;
  ReleaseWordList();
  return DICT_OK;
}

uint16_t CDictEngine::Open(const char* path) {
  const uint16_t result = OpenDictionary(path);
  // After a failed open every bucket counts as empty, so lookups and list
  // builds fail without reading anything the failed open left half-filled.
  if (result != DICT_OK) {
    std::memset(m_BucketTable, 0, sizeof(m_BucketTable));
    return result;
  }
  // Engines on the same file share its large blocks; record numbers lie
  // below the largest bucket table entry.
  uint32_t records = 0;
  for (uint16_t first : m_BucketTable) records = std::max<uint32_t>(records, first);
  m_pSharedBlocks = SharedBlocks::ForFile(CF_FileId(m_hBody), records);
  return result;
}

unsigned int CDictEngine::RecordedCodePage() const {
  return m_hBody != 0 ? lexora::engine::RecordedCodePage(m_Header) : 0;
}

uint16_t CDictEngine::OpenFailed(uint16_t code, OpenStep step) {
  m_OpenFailure.step = step;
  return code;
}

uint16_t CDictEngine::OpenDictionary(const char* path) {
  CDictEngine::Close();
  m_OpenFailure = OpenFailure();

  // Its bytes are written by each block read before they are looked at, so
  // the buffer is not cleared: pages no block reaches are never touched.
  m_pBlockBuffer = new (std::nothrow) unsigned char[DICT_BLOCK_BUFFER_SIZE];
  m_hBody = 0;
  m_pWordList = nullptr;
  m_bExtendedText = 1;
  CF_SetSize(kXfileSetting);
  if (m_pBlockBuffer == nullptr)
    return OpenFailed(DICT_ERR_NOMEM, OpenStep::kNoMemory);

  if (path == nullptr || path[0] == '\0')
    return OpenFailed(DICT_ERR_NOTFOUND, OpenStep::kNoPath);

  uint32_t base = 0;
  uint64_t fileSize = 0;
  {
    struct stat status;
    if (stat(path, &status) != 0) {
      m_OpenFailure.error = errno;
      return OpenFailed(DICT_ERR_NOTFOUND, OpenStep::kSystem);
    }
    if (FileKind(status) != OpenStep::kNone)
      return OpenFailed(DICT_ERR_NOTFOUND, FileKind(status));
    File file(std::fopen(path, "rb"));
    if (!file) {
      m_OpenFailure.error = errno;
      return OpenFailed(DICT_ERR_NOTFOUND, OpenStep::kSystem);
    }
    if (fstat(fileno(file.get()), &status) != 0) {
      m_OpenFailure.error = errno;
      return OpenFailed(DICT_ERR_NOTFOUND, OpenStep::kSystem);
    }
    if (FileKind(status) != OpenStep::kNone)
      return OpenFailed(DICT_ERR_NOTFOUND, FileKind(status));
    fileSize = status.st_size > 0 ? static_cast<uint64_t>(status.st_size) : 0;
    m_OpenFailure.fileSize = fileSize;

    unsigned char magic[4];
    if (!ReadExactly(file.get(), magic, sizeof(magic)))
      return OpenFailed(DICT_ERR_FORMAT, OpenStep::kShortMagic);
    if (DecodeFixed32(magic) == DICT_PREAMBLE_MAGIC) {
      unsigned char preamble[DICT_PREAMBLE_SIZE];
      if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
          !ReadExactly(file.get(), preamble, sizeof(preamble)))
        return OpenFailed(DICT_ERR_FORMAT, OpenStep::kShortPreamble);
      base = static_cast<uint32_t>(DICT_PREAMBLE_SIZE) +
             static_cast<uint32_t>(DICT_PREAMBLE_RECORD_SIZE) *
                 DecodeFixed16(preamble + DICT_PREAMBLE_COUNT_OFFSET);
    }
    m_OpenFailure.base = base;
    if (std::fseek(file.get(), static_cast<long>(base), SEEK_SET) != 0 ||
        !ReadExactly(file.get(), m_Header, sizeof(m_Header)))
      return OpenFailed(DICT_ERR_FORMAT, OpenStep::kShortHeader);
  }  // the file is closed here, once; the body is read through the library

  const uint16_t bodyOffset = DecodeFixed16(m_Header + DICT_HDR_BODY_OFFSET);
  m_OpenFailure.bodyOffset = bodyOffset;
  m_OpenFailure.kind = m_Header[DICT_HDR_KIND];
  m_OpenFailure.tablesStart = BodyTablesStart(m_Header);
  m_hBody = CF_LoadFile(path, base + bodyOffset, m_Header, bodyOffset);
  if (m_hBody == 0) return OpenFailed(DICT_ERR_FORMAT, OpenStep::kBody);
  m_qwBodySize = fileSize > uint64_t{base} + bodyOffset
                     ? fileSize - (uint64_t{base} + bodyOffset)
                     : 0;

  const bool letterSections =
      m_Header[DICT_HDR_KIND] == DICT_KIND_LETTER_SECTIONS;
  const uint32_t tableStart = BodyTablesStart(m_Header);
  std::memset(m_LetterSectionSizes, 0, sizeof(m_LetterSectionSizes));
  std::memset(m_LetterSectionOffsets, 0, sizeof(m_LetterSectionOffsets));
  unsigned char letterSizes[DICT_LETTER_SIZES_BYTES] = {};
  if (letterSections) {
    if (CF_ReadFile(m_hBody, letterSizes, 0, sizeof(letterSizes)) == 0)
      return OpenFailed(DICT_ERR_NOTFOUND, OpenStep::kTables);
    for (int i = 0; i < DICT_LETTERS; ++i)
      m_LetterSectionSizes[i] =
          DecodeFixed16(letterSizes + DICT_FIXED16_SIZE * i);
  }

  {
    unsigned char table[DICT_BUCKET_TABLE_BYTES] = {};
    if (CF_ReadFile(m_hBody, table, tableStart, sizeof(table)) !=
        DICT_BUCKET_TABLE_BYTES)
      return OpenFailed(DICT_ERR_NOTFOUND, OpenStep::kTables);
    for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
      m_BucketTable[i] = DecodeFixed16(table + DICT_FIXED16_SIZE * i);
  }

  std::unique_ptr<unsigned char[]> sizes(
      new (std::nothrow) unsigned char[DICT_BUCKET_SIZES_BYTES]());
  if (!sizes) return OpenFailed(DICT_ERR_NOMEM, OpenStep::kNoMemory);
  if (CF_ReadFile(m_hBody, sizes.get(),
                  tableStart + static_cast<uint32_t>(DICT_BUCKET_TABLE_BYTES),
                  DICT_BUCKET_SIZES_BYTES) == 0)
    return OpenFailed(DICT_ERR_NOTFOUND, OpenStep::kTables);

  // Every offset is 32-bit logical body arithmetic; a damaged header or
  // size table only makes later reads fail or come up short.
  BodyLayout layout;
  DecodeBodyLayout(m_Header, letterSizes, sizes.get(), &layout);
  m_dwSubIndexStart = static_cast<uint32_t>(layout.subIndex);
  for (int i = 0; i < DICT_LETTERS; ++i)
    m_LetterSectionOffsets[i] = static_cast<uint32_t>(layout.letterSection[i]);
  for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
    m_BucketOffsets[i] = static_cast<uint32_t>(layout.bucketData[i]);
  return DICT_OK;
}

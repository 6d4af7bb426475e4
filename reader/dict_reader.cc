#include "reader/dict_reader.h"

#include <algorithm>
#include <string_view>

#include "format/format.h"
#include "format/format_decode.h"
#include "reader/file_bytes.h"

namespace lexora {

namespace {

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string BucketName(int bucket) {
  std::string s = "'..' (" + std::to_string(bucket) + ")";
  s[1] = static_cast<char>('a' + bucket / 26);
  s[2] = static_cast<char>('a' + bucket % 26);
  return s;
}

// The body as the file-access library serves it: the bytes after the
// header's BodyOffset, read by logical offset.
class Body {
 public:
  Body(const unsigned char* p, uint64_t n) : p_(p), n_(n) {}
  uint64_t size() const { return n_; }
  // The bytes [offset, offset + length), or null when any lies outside.
  const unsigned char* At(uint64_t offset, uint64_t length) const {
    if (offset > n_ || length > n_ - offset) return nullptr;
    return p_ + offset;
  }

 private:
  const unsigned char* p_;
  uint64_t n_;
};

class Reader {
 public:
  // Every entry goes to visit, in file order; the options and the
  // writer's tag go to *out when it is not null.
  Reader(const std::string& file, DictContents* out,
         const std::function<void(const DictEntryView&)>& visit)
      : file_(reinterpret_cast<const unsigned char*>(file.data())),
        size_(file.size()),
        out_(out),
        visit_(visit) {}

  bool Run(std::string* error);

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool ReadBucket(const Body& body, int bucket);
  // Where a block is, for messages: its bucket and its record's number.
  struct Place {
    int bucket;
    int record;
    std::string Name() const {
      return "bucket " + BucketName(bucket) + ", record " +
             std::to_string(record);
    }
  };
  bool ReadBlock(const Body& body, const Place& place,
                 const unsigned char* block, uint32_t length);
  std::string_view ExtendedText(const Body& body, unsigned char first,
                                uint16_t link) const;

  const unsigned char* file_;
  uint64_t size_;
  DictContents* out_;
  const std::function<void(const DictEntryView&)>& visit_;
  std::string error_;

  uint8_t kind_ = 0;
  uint32_t subIndexStart_ = 0;
  uint16_t bucketTable_[DICT_BUCKET_TABLE_ENTRIES] = {};
  uint32_t bucketOffsets_[DICT_BUCKET_TABLE_ENTRIES] = {};
  uint32_t sectionOffsets_[DICT_LETTERS] = {};
};

bool Reader::Run(std::string* error) {
  DictContents options;
  if (out_ == nullptr) out_ = &options;
  *out_ = DictContents();
  bool ok = [&] {
    uint64_t base = 0;
    if (size_ >= 4 && DecodeFixed32(file_) == DICT_PREAMBLE_MAGIC) {
      if (size_ < DICT_PREAMBLE_SIZE)
        return Fail("the file is shorter than its EDAT preamble");
      const uint16_t records = DecodeFixed16(file_ + DICT_PREAMBLE_COUNT_OFFSET);
      out_->options.preamble = true;
      out_->options.preambleRecords = records;
      base = DICT_PREAMBLE_SIZE + uint64_t{DICT_PREAMBLE_RECORD_SIZE} * records;
    }
    if (base > size_ || size_ - base < DICT_HEADER_SIZE)
      return Fail("the file is too short to hold its 176-byte header");
    const unsigned char* h = file_ + base;
    kind_ = h[DICT_HDR_KIND] == DICT_KIND_LETTER_SECTIONS ? 1 : 0;
    out_->options.kind = kind_;
    if (std::equal(DICT_WRITER_TAG, DICT_WRITER_TAG + 4,
                   reinterpret_cast<const char*>(h + DICT_HDR_WRITER_TAG))) {
      out_->hasWriterTag = true;
      out_->options.codePage = DecodeFixed16(h + DICT_HDR_WRITER_CODEPAGE);
    }
    const uint64_t bodyStart = base + DecodeFixed16(h + DICT_HDR_BODY_OFFSET);
    if (bodyStart > size_) return Fail("the body starts past the end of the file");
    const Body body(file_ + bodyStart, size_ - bodyStart);

    const uint32_t tables = engine::BodyTablesStart(h);
    const unsigned char* letterSizes = nullptr;
    if (kind_ == 1) {
      letterSizes = body.At(0, DICT_LETTER_SIZES_BYTES);
      if (!letterSizes)
        return Fail("the body is too short for its letter-section sizes");
    }
    const unsigned char* t = body.At(tables, DICT_BUCKET_TABLE_BYTES);
    const unsigned char* s =
        body.At(tables + DICT_BUCKET_TABLE_BYTES, DICT_BUCKET_SIZES_BYTES);
    if (!t || !s) return Fail("the body is too short for its bucket tables");
    for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
      bucketTable_[i] = DecodeFixed16(t + DICT_FIXED16_SIZE * i);

    // Offsets as the engine takes them, in 32-bit arithmetic.
    engine::BodyLayout layout;
    engine::DecodeBodyLayout(h, letterSizes, s, &layout);
    subIndexStart_ = static_cast<uint32_t>(layout.subIndex);
    for (int i = 0; i < DICT_LETTERS; ++i)
      sectionOffsets_[i] = static_cast<uint32_t>(layout.letterSection[i]);
    for (int i = 0; i < DICT_BUCKET_TABLE_ENTRIES; ++i)
      bucketOffsets_[i] = static_cast<uint32_t>(layout.bucketData[i]);

    const int bucketCount = DecodeFixed16(h + DICT_HDR_BUCKET_COUNT);
    const int limit = std::min(bucketCount - 1, DICT_BUCKETS);
    for (int j = 0; j < limit; ++j)
      if (!ReadBucket(body, j)) return false;
    return true;
  }();
  if (!ok && error) *error = error_;
  return ok;
}

bool Reader::ReadBucket(const Body& body, int j) {
  const int n = int{bucketTable_[j + 1]} - int{bucketTable_[j]};
  if (n <= 0) return true;
  const unsigned char* records =
      body.At(uint64_t{subIndexStart_} + DICT_SUBINDEX_RECORD_SIZE * bucketTable_[j],
              uint64_t{DICT_SUBINDEX_RECORD_SIZE} * n);
  if (!records)
    return Fail("bucket " + BucketName(j) +
                ": its sub-index records lie past the end of the file");
  engine::BlockRange range;
  for (int i = 0;
       engine::DecodeBlockRange(records, n, i,
                                bucketOffsets_[j + 1] - bucketOffsets_[j],
                                &range);
       ++i) {
    const uint32_t start = bucketOffsets_[j] + range.begin;
    const int32_t length = static_cast<int32_t>(range.end - range.begin);
    const Place place{j, bucketTable_[j] + i};
    if (length <= 0 || static_cast<uint32_t>(length) > DICT_MAX_BLOCK)
      return Fail(place.Name() + ": its block of " + std::to_string(length) +
                  " bytes cannot be read (1 to 131071 bytes)");
    const unsigned char* block = body.At(start, static_cast<uint32_t>(length));
    if (!block)
      return Fail(place.Name() + ": its block lies past the end of the file");
    if (!ReadBlock(body, place, block, static_cast<uint32_t>(length)))
      return false;
  }
  return true;
}

bool Reader::ReadBlock(const Body& body, const Place& place,
                       const unsigned char* block, uint32_t length) {
  size_t at = 0;
  while (at < length) {
    const size_t entryStart = at;
    auto where = [&] {
      return place.Name() + ", block offset " + std::to_string(entryStart);
    };
    engine::EntryRecord entry;
    switch (engine::DecodeEntry(block, length, &at, &entry)) {
      case engine::EntryDamage::kNone:
        break;
      case engine::EntryDamage::kLengthCut:
        return Fail(where() + ": the entry's length runs past the block");
      case engine::EntryDamage::kLengthZero:
        return Fail(where() + ": an entry of length 0");
      case engine::EntryDamage::kPastBlock:
        return Fail(where() + ": the entry runs past the end of its block");
      case engine::EntryDamage::kHeadWordPastContent:
        return Fail(where() + ": the head word runs past the entry");
      case engine::EntryDamage::kLinkWithoutOffset:
        return Fail(where() + ": a link marker without its LinkOffset");
    }
    DictEntryView e;
    e.headWord = std::string_view(
        reinterpret_cast<const char*>(entry.headWord), entry.headWordSize);
    const engine::EntryBody& b = entry.body;
    e.text = std::string_view(reinterpret_cast<const char*>(b.text),
                              b.textSize);
    // A link with no letter section behind it (a file of another kind, a
    // head word that does not begin with a letter) leads nowhere: a
    // look-up shows the text after it and an empty extended text. It is
    // kept as a plain entry, which is what can be written again. Should
    // that text itself begin with byte 30 or 31, it stays plain all the
    // same and the writer refuses it: no entry it can write reads so.
    const unsigned char first =
        entry.headWordSize > 0 ? entry.headWord[0] : 0;
    if (b.linked && kind_ == 1 && IsAsciiLetter(first)) {
      e.hasExtended = true;
      e.extended = ExtendedText(body, first, b.linkOffset);
      if (e.extended.size() > DICT_MAX_EXTENDED)
        return Fail(where() + ": the extended text has no NUL within " +
                    std::to_string(DICT_EXTENDED_WINDOW) + " bytes");
    }
    visit_(e);
  }
  return true;
}

// The text as a 4096-byte read from the section gives it: up to the first
// NUL, and what lies past the end of the body reads as NULs. A text with
// no NUL in its window comes back 4096 bytes long.
std::string_view Reader::ExtendedText(const Body& body, unsigned char first,
                                      uint16_t link) const {
  const uint64_t from =
      uint64_t{sectionOffsets_[FoldAsciiCase(first) - 'a']} + link;
  if (from >= body.size()) return std::string_view();
  const uint64_t available =
      std::min<uint64_t>(DICT_EXTENDED_WINDOW, body.size() - from);
  const char* p = reinterpret_cast<const char*>(body.At(from, available));
  const char* end = std::find(p, p + available, '\0');
  return std::string_view(p, static_cast<size_t>(end - p));
}

}  // namespace

bool ReadDictionary(const std::string& file, DictContents* out,
                    std::string* error) {
  std::vector<WriterEntry> entries;
  const std::function<void(const DictEntryView&)> keep =
      [&entries](const DictEntryView& v) {
        WriterEntry e;
        e.headWord.assign(v.headWord);
        e.text.assign(v.text);
        e.hasExtended = v.hasExtended;
        e.extended.assign(v.extended);
        entries.push_back(std::move(e));
      };
  if (!Reader(file, out, keep).Run(error)) return false;
  out->entries = std::move(entries);
  return true;
}

bool VisitDictionary(const std::string& file,
                     const std::function<void(const DictEntryView&)>& visit,
                     std::string* error) {
  return Reader(file, nullptr, visit).Run(error);
}

bool ReadDictionaryFile(const std::string& path, DictContents* out,
                        std::string* error) {
  std::string bytes, reason;
  if (!ReadWholeFile(path, &bytes, &reason)) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return ReadDictionary(bytes, out, error);
}

}  // namespace lexora

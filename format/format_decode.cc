/*
 * Decodes the body layout from the header and the size tables, splits each entry into head word,
 * optional link and text, turns sub-index records into block ranges, and walks the result records
 * of a lookup. Each decoder first resets its output struct, so anything it leaves unset keeps its
 * default. DecodeEntry runs DecodeEntryHead and then DecodeEntryBody on the bytes after the head
 * word.
 */
#include "format/format_decode.h"

namespace lexora::engine {

void DecodeBodyLayout(const unsigned char* header,
                      const unsigned char* letterSizes,
                      const unsigned char* bucketSizes, BodyLayout* out) {
  *out = BodyLayout();
  out->letterSections = header[DICT_HDR_KIND] == DICT_KIND_LETTER_SECTIONS;
  out->bucketTable = BodyTablesStart(header);
  out->bucketSizeTable = out->bucketTable + DICT_BUCKET_TABLE_BYTES;
  out->subIndex = out->bucketTable + DICT_SUBINDEX_AFTER_TABLES;
  // The sub-index holds count + 1 records: a record size of 6 and a count of 9 give 60 bytes.
  out->subIndexSize =
      uint64_t{header[DICT_HDR_SUBINDEX_REC_SIZE]} *
      (uint64_t{DecodeFixed16(header + DICT_HDR_SUBINDEX_COUNT)} + 1);
  uint64_t at = out->subIndex + out->subIndexSize;
  // Letter sections and then bucket data are placed by running sums from the sub-index's end: with
  // sizes 10 and 20, the first two sections start at S and S + 10, and the third at S + 30.
  if (out->letterSections) {
    for (int i = 0; i < DICT_LETTERS; ++i) {
      out->letterSection[i] = at;
      at += DecodeFixed16(letterSizes + DICT_FIXED16_SIZE * i);
    }
  }
  for (int i = 0; i < DICT_BUCKETS; ++i) {
    out->bucketData[i] = at;
    at += DecodeFixed32(bucketSizes + DICT_FIXED32_SIZE * i);
  }
  // The closing slot is where the bucket data ends.
  out->bucketData[DICT_BUCKETS] = at;
}

EntryDamage DecodeEntryBody(const unsigned char* body, size_t size,
                            EntryBody* out) {
  *out = EntryBody();
  out->bytes = body;
  out->size = size;
  out->text = body;
  out->textSize = size;
  ByteCursor in(body, size);
  uint8_t marker = 0;
  // An empty body, or one without a marker, stays plain text covering the whole body.
  if (!in.GetU8(&marker) ||
      (marker != DICT_LINK_MARKER && marker != DICT_LINK_MARKER_ALT))
    return EntryDamage::kNone;
  uint16_t linkOffset = 0;
  // Here linked stays false and the text is the whole body, marker included.
  if (!in.GetFixed16(&linkOffset)) return EntryDamage::kLinkWithoutOffset;
  out->linked = true;
  out->linkOffset = linkOffset;
  out->text = in.data();
  out->textSize = in.size();
  return EntryDamage::kNone;
}

EntryDamage DecodeEntry(const unsigned char* block, size_t size, size_t* pos,
                        EntryRecord* entry) {
  const EntryDamage damage = DecodeEntryHead(block, size, pos, entry);
  if (damage != EntryDamage::kNone) return damage;
  const unsigned char* body = entry->headWord + entry->headWordSize;
  // The body is the content minus its head-word length byte and the head word; DecodeEntryHead has
  // already checked that these fit, so this cannot underflow.
  return DecodeEntryBody(body, entry->contentSize - 1 - entry->headWordSize,
                         &entry->body);
}

bool DecodeBlockRange(const unsigned char* records, size_t count,
                      size_t index, uint32_t bucketSize, BlockRange* out) {
  SubIndexRecord record;
  if (!DecodeSubIndexRecord(records, count, index, &record)) return false;
  SubIndexRecord next;
  out->begin = record.blockOffset;
  // The bucket's last record has no successor, so its block runs to bucketSize.
  out->end = DecodeSubIndexRecord(records, count, index + 1, &next)
                 ? next.blockOffset
                 : bucketSize;
  return true;
}

bool ResultRecordIterator::Next(ResultRecord* record) {
  ByteCursor in(records_ + pos_, size_ - pos_);
  uint8_t type = 0;
  uint16_t length = 0;
  const unsigned char* payload = nullptr;
  // A cut record leaves pos_ at its start, which is what position() then reports.
  if (!in.GetU8(&type) || !in.GetFixed16(&length) ||
      !in.GetBytes(length, &payload))
    return false;
  record->offset = pos_;
  record->type = type;
  record->length = length;
  record->payload = payload;
  pos_ += record->size();
  return true;
}

}  // namespace lexora::engine

/*
 * Lays a list of entries out as the bytes of a dictionary file, and puts finished bytes at a path.
 * WriteDictionary checks every entry before building anything, sorts them by four-byte key and
 * then by case-folded head word, stores extended texts in per-letter sections, and groups entries
 * into one block per key inside buckets chosen by the key's first two bytes. It then joins the
 * optional preamble, the header, the index body and the bucket data. AppendEntry and EntrySize
 * must agree on an entry's size, since the block limit is checked with the latter.
 */
#include "writer/dict_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "format/format.h"
#include "writer/file_io.h"

namespace lexora {

namespace {

// Sub-index record counts and bucket-table entries are u16.
constexpr size_t kMaxRecords = 0xFFFF;

// Records the failing entry (the caller's index, or -1 for the whole file) only when error is
// given, and always returns false so callers can return its result.
bool Fail(WriterError* error, long entry, std::string message) {
  if (error) {
    error->entry = entry;
    error->message = std::move(message);
  }
  return false;
}

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Head words in block order: byte by byte with A-Z folded, a prefix first.
bool HeadWordLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return FoldAsciiCase(static_cast<unsigned char>(x)) <
               FoldAsciiCase(static_cast<unsigned char>(y));
      });
}

// The top two bytes later choose the bucket; the low two go into the key's sub-index record.
uint32_t KeyValue(const WordKey& k) {
  // Bytes compared in order; blank (0x20) sorts before the letters.
  return (static_cast<uint32_t>(k.c[0]) << 24) |
         (static_cast<uint32_t>(k.c[1]) << 16) |
         (static_cast<uint32_t>(k.c[2]) << 8) | k.c[3];
}

void PutU16(std::string* out, uint16_t v) {
  unsigned char b[2];
  EncodeFixed16(b, v);
  out->append(reinterpret_cast<const char*>(b), 2);
}

void PutU32(std::string* out, uint32_t v) {
  unsigned char b[4];
  EncodeFixed32(b, v);
  out->append(reinterpret_cast<const char*>(b), 4);
}

struct Sorted {
  size_t index;  // into the caller's list
  uint32_t key;
};

// Checks what can be judged from one entry alone.
bool CheckEntry(const WriterEntry& e, long index, uint8_t kind,
                WriterError* error) {
  // A head word is read up to its first NUL: one with a NUL inside would
  // answer for the bytes before it.
  if (e.headWord.find('\0') != std::string::npos)
    return Fail(error, index, "the head word holds a NUL byte");
  if (e.headWord.size() > 255)
    return Fail(error, index,
                "the head word is " + std::to_string(e.headWord.size()) +
                    " bytes long; at most 255 can be stored");
  // Counts what AppendEntry writes after the length prefix: head-word length byte, head word,
  // link, text.
  const size_t link = e.hasExtended ? DICT_LINK_SIZE : 0;
  const size_t content = 1 + e.headWord.size() + link + e.text.size();
  if (content > static_cast<size_t>(DICT_MAX_ENTRY_CONTENT))
    return Fail(error, index,
                "the entry is " + std::to_string(content) +
                    " bytes long (head word, text and link); at most " +
                    std::to_string(DICT_MAX_ENTRY_CONTENT) +
                    " fit an entry");
  if (!e.hasExtended && !e.text.empty()) {
    const unsigned char first = static_cast<unsigned char>(e.text[0]);
    if (first == DICT_LINK_MARKER || first == DICT_LINK_MARKER_ALT)
      return Fail(error, index,
                  "the text begins with byte " + std::to_string(first) +
                      ", which marks a linked entry; such a text can only "
                      "be stored with an extended text");
  }
  // A link points into the letter section of the head word's first
  // letter: without one (even for an empty extended text) it would point
  // at nothing.
  if (e.hasExtended) {
    if (kind != DICT_KIND_LETTER_SECTIONS)
      return Fail(error, index,
                  "an extended text needs a file of kind 1");
    if (!IsAsciiLetter(static_cast<unsigned char>(e.headWord[0])))
      return Fail(error, index,
                  "an extended text needs a head word that begins with a "
                  "letter A-Z");
    if (e.extended.size() > DICT_MAX_EXTENDED)
      return Fail(error, index,
                  "the extended text is " +
                      std::to_string(e.extended.size()) +
                      " bytes long; at most " +
                      std::to_string(DICT_MAX_EXTENDED) + " can be stored");
    if (e.extended.find('\0') != std::string::npos)
      return Fail(error, index, "the extended text holds a NUL byte");
  }
  return true;
}

void AppendEntry(std::string* out, const WriterEntry& e, uint16_t link) {
  const size_t link_size = e.hasExtended ? DICT_LINK_SIZE : 0;
  const size_t content = 1 + e.headWord.size() + link_size + e.text.size();
  // Short contents take one length byte; longer ones a DICT_LONG_LENGTH byte, then the content
  // less DICT_LONG_LENGTH_BASE.
  if (content < DICT_LONG_LENGTH) {
    out->push_back(static_cast<char>(content));
  } else {
    out->push_back(static_cast<char>(DICT_LONG_LENGTH));
    out->push_back(static_cast<char>(content - DICT_LONG_LENGTH_BASE));
  }
  out->push_back(static_cast<char>(e.headWord.size()));
  out->append(e.headWord);
  if (e.hasExtended) {
    // The link is the marker byte and the text's offset inside its letter section.
    out->push_back(static_cast<char>(DICT_LINK_MARKER));
    PutU16(out, link);
  }
  out->append(e.text);
}

size_t EntrySize(const WriterEntry& e) {
  const size_t content = 1 + e.headWord.size() +
                         (e.hasExtended ? DICT_LINK_SIZE : 0) + e.text.size();
  // Adds the one- or two-byte length prefix that AppendEntry writes.
  return content + (content < DICT_LONG_LENGTH ? 1 : 2);
}

}  // namespace

bool WriteDictionary(const std::vector<WriterEntry>& entries,
                     const WriterOptions& options, std::string* out,
                     WriterError* error) {
  const bool sections = options.kind == DICT_KIND_LETTER_SECTIONS;
  // All checks come before any layout, so a failure leaves *out untouched.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!CheckEntry(entries[i], static_cast<long>(i), options.kind, error))
      return false;
  }

  std::vector<Sorted> order(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& h = entries[i].headWord;
    order[i] = {i, KeyValue(MakeWordKey(h.data(), h.size()))};
  }
  // The stable sort keeps the caller's order among entries whose keys and folded head words are
  // equal, such as repeated head words.
  std::stable_sort(order.begin(), order.end(),
                   [&](const Sorted& a, const Sorted& b) {
                     if (a.key != b.key) return a.key < b.key;
                     return HeadWordLess(entries[a.index].headWord,
                                         entries[b.index].headWord);
                   });

  // Letter sections, in file order of the entries; identical texts of one
  // letter share one copy.
  std::vector<uint16_t> links(entries.size(), 0);
  std::array<std::string, DICT_LETTERS> section;
  std::array<std::map<std::string, uint16_t>, DICT_LETTERS> stored;
  if (sections) {
    // Walking in sorted order puts each section's texts in the order of the entries owning them;
    // each text is stored once per letter, ending in NUL, and the link is its offset. Two entries
    // under 'a' with equal texts share one copy; the same text under 'b' is stored again.
    for (const Sorted& s : order) {
      const WriterEntry& e = entries[s.index];
      if (!e.hasExtended) continue;  // checked: a letter begins the word
      const int letter =
          FoldAsciiCase(static_cast<unsigned char>(e.headWord[0])) - 'a';
      auto found = stored[letter].find(e.extended);
      if (found != stored[letter].end()) {
        links[s.index] = found->second;
        continue;
      }
      std::string& sec = section[letter];
      // The +1 is the closing NUL.
      if (sec.size() + e.extended.size() + 1 > DICT_MAX_LETTER_SECTION)
        return Fail(error, static_cast<long>(s.index),
                    std::string("the extended texts of the letter ") +
                        static_cast<char>('a' + letter) +
                        " exceed " +
                        std::to_string(DICT_MAX_LETTER_SECTION) + " bytes");
      links[s.index] = static_cast<uint16_t>(sec.size());
      stored[letter].emplace(e.extended, static_cast<uint16_t>(sec.size()));
      sec.append(e.extended);
      sec.push_back('\0');
    }
  }

  // Blocks: one per distinct key, in key order.
  struct Record {
    uint32_t key;
    uint32_t blockOffset;
  };
  std::vector<Record> records;
  std::array<std::string, DICT_BUCKETS> bucketData;
  std::array<uint16_t, DICT_BUCKET_TABLE_ENTRIES> firstRecord{};
  std::array<size_t, DICT_BUCKETS> recordCount{};
  size_t blockSize = 0;
  // Every key's entries are consecutive in order: a record starts at each change of key, holding
  // the block's offset inside its bucket's data, and blockSize restarts.
  for (size_t n = 0; n < order.size(); ++n) {
    const Sorted& s = order[n];
    // The key's first two bytes choose one of 26×26 buckets: a key starting with 'c','a' goes to
    // 2×26 + 0 = 52.
    const int bucketIndex = (static_cast<int>(s.key >> 24) - 'a') * 26 +
                            (static_cast<int>((s.key >> 16) & 0xFF) - 'a');
    std::string& data = bucketData[bucketIndex];
    if (n == 0 || order[n - 1].key != s.key) {
      if (records.size() == kMaxRecords)
        return Fail(error, static_cast<long>(s.index),
                    "more than " + std::to_string(kMaxRecords) +
                        " distinct keys (first four letters)");
      records.push_back({s.key, static_cast<uint32_t>(data.size())});
      ++recordCount[bucketIndex];
      blockSize = 0;
    }
    const WriterEntry& e = entries[s.index];
    blockSize += EntrySize(e);
    // The entry just added is counted, so the message names the first entry that makes its key's
    // block too large.
    if (blockSize > DICT_MAX_BLOCK)
      return Fail(error, static_cast<long>(s.index),
                  "the entries that share this entry's key (its first four "
                  "letters) need " +
                      std::to_string(blockSize) +
                      " bytes or more; one block holds at most " +
                      std::to_string(DICT_MAX_BLOCK));
    if (data.size() + EntrySize(e) > UINT32_MAX)
      return Fail(error, static_cast<long>(s.index),
                  "the dictionary would exceed 4 GB");
    AppendEntry(&data, e, links[s.index]);
  }
  // firstRecord[b] is the count of records in buckets before b, and the extra last slot the total:
  // counts 2, 0, 3 give 0, 2, 2, 5.
  size_t running = 0;
  for (int b = 0; b < DICT_BUCKETS; ++b) {
    firstRecord[b] = static_cast<uint16_t>(running);
    running += recordCount[b];
  }
  firstRecord[DICT_BUCKETS] = static_cast<uint16_t>(running);

  // Body order: section sizes (kind 1 only), bucket table, each bucket's data size, an
  // uninterpreted u32, one record per key, the closing record, then the section texts.
  std::string body;
  if (sections) {
    for (const std::string& sec : section)
      PutU16(&body, static_cast<uint16_t>(sec.size()));
  }
  for (uint16_t r : firstRecord) PutU16(&body, r);
  uint64_t total = 0;
  for (const std::string& data : bucketData) {
    PutU32(&body, static_cast<uint32_t>(data.size()));
    total += data.size();
  }
  PutU32(&body, 0);  // not interpreted
  for (const Record& r : records) {
    // Only the key's low two bytes are stored, its bucket already giving the first two.
    body.push_back(static_cast<char>((r.key >> 8) & 0xFF));
    body.push_back(static_cast<char>(r.key & 0xFF));
    PutU32(&body, r.blockOffset);
  }
  // The closing record: no key, and the end of the last bucket's data.
  uint32_t lastBucketSize = 0;
  for (const std::string& data : bucketData)
    if (!data.empty()) lastBucketSize = static_cast<uint32_t>(data.size());
  body.append(2, '\0');
  PutU32(&body, lastBucketSize);
  if (sections) {
    for (const std::string& sec : section) body.append(sec);
  }
  // Checked again as a whole, since body and buckets together can pass 4 GB where no single bucket
  // does.
  if (body.size() + total > UINT32_MAX)
    return Fail(error, -1, "the dictionary would exceed 4 GB");

  std::string file;
  // The preamble, ahead of the header, is its fixed part with "EDAT" and the record count, then
  // that many all-zero records.
  if (options.preamble) {
    std::string pre(DICT_PREAMBLE_SIZE, '\0');
    pre.replace(0, 4, "EDAT");
    EncodeFixed16(reinterpret_cast<unsigned char*>(&pre[DICT_PREAMBLE_COUNT_OFFSET]),
                  options.preambleRecords);
    file.append(pre);
    file.append(static_cast<size_t>(options.preambleRecords) *
                    DICT_PREAMBLE_RECORD_SIZE,
                '\0');
  }
  std::string header(DICT_HEADER_SIZE, '\0');
  unsigned char* h = reinterpret_cast<unsigned char*>(header.data());
  // The body offset is the header size whether or not a preamble is written, so it counts from the
  // header's start.
  EncodeFixed16(h + DICT_HDR_BODY_OFFSET, static_cast<uint16_t>(DICT_HEADER_SIZE));
  EncodeFixed16(h + DICT_HDR_BUCKET_COUNT, DICT_BUCKET_TABLE_ENTRIES);
  h[DICT_HDR_KIND] = options.kind;
  h[DICT_HDR_SUBINDEX_REC_SIZE] = DICT_SUBINDEX_RECORD_SIZE;
  EncodeFixed16(h + DICT_HDR_SUBINDEX_COUNT, static_cast<uint16_t>(records.size()));
  if (options.codePage != 0) {
    std::copy(DICT_WRITER_TAG, DICT_WRITER_TAG + 4, h + DICT_HDR_WRITER_TAG);
    EncodeFixed16(h + DICT_HDR_WRITER_CODEPAGE, options.codePage);
  }
  file.append(header);
  file.append(body);
  // Bucket data follows the body in bucket order, each block offset counting from the start of its
  // own bucket.
  for (const std::string& data : bucketData) file.append(data);
  *out = std::move(file);
  return true;
}

// A target FindOutputTarget marks for writing into gets the bytes through WriteIntoFile with no
// temporary file; any other target gets a temporary file beside it, written whole and then
// committed.
bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         std::string* error) {
  namespace fs = std::filesystem;
  std::string reason;
  OutputTarget out;
  if (!FindOutputTarget(fs::path(path), path, &out, &reason) ||
      (out.kind == OutputTarget::Kind::kWriteInto &&
       !WriteIntoFile(out, bytes, path, &reason))) {
    if (error) *error = reason;
    return false;
  }
  if (out.kind == OutputTarget::Kind::kWriteInto) return true;
  const fs::path& target = out.file;
  TemporaryFile temp;
  if (!temp.Create(target, out.kind == OutputTarget::Kind::kReplaceFile,
                   &reason) ||
      !temp.Write(bytes, &reason)) {
    if (error)
      *error = "cannot write a temporary file beside " + target.string() +
               ": " + reason;
    return false;
  }
  if (!temp.Commit(&reason)) {
    if (error) *error = "cannot replace " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace lexora

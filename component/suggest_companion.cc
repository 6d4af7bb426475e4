#include "component/suggest_companion.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "component/phonetic_key.h"
#include "format/byte_hash.h"
#include "reader/positional_file.h"

namespace lexora {

namespace {

// The layout, all integers little-endian:
//   header      kHeaderFields u64 fields (below), the last a checksum of
//               the others
//   words       wordCount records of kWordRecordBytes: u32 offset and u32
//               length of its UTF-8 in the pool, f32 commonness, u8
//               flags, 3 zero bytes
//   forms       formCount records of kFormRecordBytes, sorted by folded
//               bytes: u32 offset and u32 length of the folded bytes in
//               the pool, u32 first place and u32 count in form words
//   form words  wordCount u32 word numbers, each form's words together
//   pool        the bytes of the strings
//   two indexes (deletions, sounds), each a directory of (1 << bits) + 1
//               u32 places in its keys, indexed by the top bits of a hash,
//               and the keys, u32 each: the next 32 - formBits bits of the
//               hash above a form number of formBits bits. Keys of one
//               directory entry are together; a form whose key matches is
//               a candidate, which the caller checks.
constexpr char kMagic[8] = {'L', 'X', 'S', 'U', 'G', 'G', 'S', 'T'};
// The version changes when the layout does, and when what the numbers
// mean does: version 3 weighs a word-frequency list's counts as much as
// the dictionary's own in each word's commonness (version 2 half), so a
// file written before would rank otherwise than one written now.
constexpr uint64_t kVersion = 3;
enum HeaderField {
  kFieldMagic, kFieldVersion, kFieldDictSize, kFieldDictChecksum,
  kFieldFileSize, kFieldWordCount, kFieldHeadWordCount, kFieldFormCount,
  kFieldFormBits, kFieldWords, kFieldForms, kFieldFormWords, kFieldPool,
  kFieldPoolSize, kFieldDelDirectory, kFieldDelKeys, kFieldDelCount,
  kFieldDelBits, kFieldSoundDirectory, kFieldSoundKeys, kFieldSoundCount,
  kFieldSoundBits, kFieldHeaderChecksum, kHeaderFields
};
constexpr size_t kHeaderBytes = kHeaderFields * 8;
constexpr size_t kWordRecordBytes = 16;
constexpr size_t kFormRecordBytes = 16;
// The most keys one directory entry may span; more is damage (the default
// dictionary's hold 7 on average, 739 at most), which would otherwise make
// every query read a large part of the index.
constexpr uint64_t kMostKeysInBucket = 4096;
// The most words of one form (the words that fold alike: Bush and bush);
// more is damage, which would otherwise make every query read them all.
constexpr uint32_t kMostWordsOfAForm = 256;
// The largest companion file read: far above what any dictionary needs.
constexpr uint64_t kMostFileBytes = uint64_t{1} << 31;

// A checksum of bytes, eight at a time.
uint64_t Checksum(std::string_view s, uint64_t h) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    h = (h ^ Load64(s.data() + i)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  return Fnv(s.substr(i), h);
}

void Put32(std::string* out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*out)[at + k] = static_cast<char>(v >> (8 * k));
}
void Put64(std::string* out, size_t at, uint64_t v) {
  for (int k = 0; k < 8; ++k) (*out)[at + k] = static_cast<char>(v >> (8 * k));
}
uint32_t Get32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
         uint32_t{p[3]} << 24;
}
uint64_t Get64(const unsigned char* p) {
  return uint64_t{Get32(p)} | uint64_t{Get32(p + 4)} << 32;
}

uint64_t HeaderChecksum(const unsigned char* header) {
  return Checksum(std::string_view(reinterpret_cast<const char*>(header),
                                   kFieldHeaderChecksum * 8),
                  kFnvBasis);
}

// The bits of a directory for count keys: about eight keys an entry.
int DirectoryBits(size_t count) {
  int bits = 4;
  while (bits < 20 && (size_t{8} << bits) < count) ++bits;
  return bits;
}

// The key kept of a hash for a form of formBits bits, below the directory's
// bits: the hash's next 32 - formBits bits.
uint32_t CheckBits(uint64_t hash, int bits, int formBits) {
  const int checkBits = 32 - formBits;
  if (checkBits <= 0) return 0;
  return static_cast<uint32_t>((hash << bits) >> (64 - checkBits));
}

// Appends an index of keys (each a hash's bits above formBits and a form
// number below them) at the end of out; gives its offsets.
void AppendIndex(std::vector<uint64_t> keys, int formBits, std::string* out,
                 uint64_t* directory, uint64_t* keyOffset, uint64_t* count,
                 int* bits) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  *bits = DirectoryBits(keys.size());
  const size_t entries = (size_t{1} << *bits) + 1;
  *directory = out->size();
  out->resize(out->size() + entries * 4);
  size_t k = 0;
  for (size_t b = 0; b < entries; ++b) {
    while (k < keys.size() && (keys[k] >> (64 - *bits)) < b) ++k;
    Put32(out, *directory + b * 4, static_cast<uint32_t>(k));
  }
  *keyOffset = out->size();
  *count = keys.size();
  out->resize(out->size() + keys.size() * 4);
  const uint64_t formMask = (uint64_t{1} << formBits) - 1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const uint64_t check = CheckBits(keys[i] & ~formMask, *bits, formBits);
    const uint64_t stored = formBits >= 32 ? keys[i] & formMask
                                           : (check << formBits) | (keys[i] & formMask);
    Put32(out, *keyOffset + i * 4, static_cast<uint32_t>(stored));
  }
}

}  // namespace

// Bytes from memory or from a file.
class SuggestionData::Source {
 public:
  virtual ~Source() = default;
  virtual uint64_t size() const = 0;
  virtual bool Read(uint64_t offset, size_t n, void* out) const = 0;
};

namespace {

class MemorySource : public SuggestionData::Source {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() const override { return bytes_.size(); }
  bool Read(uint64_t offset, size_t n, void* out) const override {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    std::memcpy(out, bytes_.data() + offset, n);
    return true;
  }

 private:
  std::string bytes_;
};

class FileSource : public SuggestionData::Source {
 public:
  explicit FileSource(std::unique_ptr<PositionalFile> file)
      : file_(std::move(file)) {}
  uint64_t size() const override { return file_->size(); }
  bool Read(uint64_t offset, size_t n, void* out) const override {
    return file_->ReadAt(offset, n, out);
  }

 private:
  std::unique_ptr<PositionalFile> file_;
};

}  // namespace

std::string SuggestionCompanionPath(const std::string& dictionaryPath) {
  return dictionaryPath + ".suggest";
}

uint64_t SuggestionKeyHash(std::string_view s) { return Fnv(s); }

std::vector<std::string> PhoneticKeysOf(std::string_view folded) {
  std::vector<std::string> keys;
  std::string key = PhoneticKey(folded);
  if (!key.empty()) keys.push_back(std::move(key));
  if (HasSecondPhoneticKey(folded)) {
    std::string second = PhoneticKey(folded, true);
    if (!second.empty() && (keys.empty() || second != keys[0]))
      keys.push_back(std::move(second));
  }
  return keys;
}

std::string BuildSuggestionData(const std::vector<SuggestionWord>& input,
                                const DictionaryTie& tie) {
  // The words kept, and their forms sorted by folded bytes.
  std::vector<uint32_t> kept;
  for (uint32_t w = 0; w < input.size(); ++w)
    if (input[w].folded.size() <= kSuggestionMaxWordBytes &&
        input[w].utf8.size() <= kSuggestionMaxWordBytes)
      kept.push_back(w);
  std::vector<uint32_t> byForm = kept;
  std::stable_sort(byForm.begin(), byForm.end(), [&](uint32_t a, uint32_t b) {
    return input[a].folded < input[b].folded;
  });
  std::vector<uint32_t> number(input.size(), 0);  // a kept word's number
  for (uint32_t i = 0; i < kept.size(); ++i) number[kept[i]] = i;

  struct FormRecord {
    uint32_t first, count;
  };
  std::vector<FormRecord> forms;
  for (uint32_t i = 0; i < byForm.size(); ++i) {
    if (i == 0 || input[byForm[i]].folded != input[byForm[i - 1]].folded)
      forms.push_back({i, 0});
    ++forms.back().count;
  }
  int formBits = 1;
  while ((uint64_t{1} << formBits) < forms.size()) ++formBits;
  const uint64_t formMask = (uint64_t{1} << formBits) - 1;

  std::string out(kHeaderBytes, '\0');
  uint64_t field[kHeaderFields] = {};
  field[kFieldVersion] = kVersion;
  field[kFieldDictSize] = tie.size;
  field[kFieldDictChecksum] = tie.checksum;
  field[kFieldWordCount] = kept.size();
  field[kFieldFormCount] = forms.size();
  field[kFieldFormBits] = static_cast<uint64_t>(formBits);
  uint64_t headWords = 0;
  for (uint32_t w : kept) headWords += (input[w].flags & kSuggestionWordIsForm) == 0;
  field[kFieldHeadWordCount] = headWords;

  // The pool: each form's folded bytes, then each word's own bytes when
  // they differ from its form's.
  std::string pool;
  std::vector<std::pair<uint32_t, uint32_t>> formString(forms.size());
  std::vector<std::pair<uint32_t, uint32_t>> wordString(kept.size());
  for (size_t f = 0; f < forms.size(); ++f) {
    const std::string& folded = input[byForm[forms[f].first]].folded;
    formString[f] = {static_cast<uint32_t>(pool.size()),
                     static_cast<uint32_t>(folded.size())};
    pool += folded;
    for (uint32_t k = forms[f].first; k < forms[f].first + forms[f].count; ++k) {
      const SuggestionWord& w = input[byForm[k]];
      if (w.utf8 == w.folded) {
        wordString[number[byForm[k]]] = formString[f];
      } else {
        wordString[number[byForm[k]]] = {static_cast<uint32_t>(pool.size()),
                                         static_cast<uint32_t>(w.utf8.size())};
        pool += w.utf8;
      }
    }
  }

  field[kFieldWords] = out.size();
  out.resize(out.size() + kept.size() * kWordRecordBytes);
  for (uint32_t i = 0; i < kept.size(); ++i) {
    const size_t at = field[kFieldWords] + i * kWordRecordBytes;
    Put32(&out, at, wordString[i].first);
    Put32(&out, at + 4, wordString[i].second);
    Put32(&out, at + 8, std::bit_cast<uint32_t>(input[kept[i]].commonness));
    out[at + 12] = static_cast<char>(input[kept[i]].flags);
  }
  field[kFieldForms] = out.size();
  out.resize(out.size() + forms.size() * kFormRecordBytes);
  for (size_t f = 0; f < forms.size(); ++f) {
    const size_t at = field[kFieldForms] + f * kFormRecordBytes;
    Put32(&out, at, formString[f].first);
    Put32(&out, at + 4, formString[f].second);
    Put32(&out, at + 8, forms[f].first);
    Put32(&out, at + 12, forms[f].count);
  }
  field[kFieldFormWords] = out.size();
  out.resize(out.size() + byForm.size() * 4);
  for (size_t k = 0; k < byForm.size(); ++k)
    Put32(&out, field[kFieldFormWords] + k * 4, number[byForm[k]]);
  field[kFieldPool] = out.size();
  field[kFieldPoolSize] = pool.size();
  out += pool;

  std::vector<uint64_t> deletions, sounds;
  deletions.reserve(forms.size() * 10);
  for (uint64_t f = 0; f < forms.size(); ++f) {
    const std::string_view s(pool.data() + formString[f].first,
                             formString[f].second);
    deletions.push_back((Fnv(s) & ~formMask) | f);
    if (s.size() <= kSuggestionMaxIndexedLength) {
      uint64_t prefix = kFnvBasis;
      for (size_t i = 0; i < s.size(); ++i) {
        if (i == 0 || s[i] != s[i - 1])
          deletions.push_back((Fnv(s.substr(i + 1), prefix) & ~formMask) | f);
        prefix = Fnv(s.substr(i, 1), prefix);
      }
    }
    for (const std::string& key : PhoneticKeysOf(s))
      sounds.push_back((Fnv(key) & ~formMask) | f);
  }
  int bits = 0;
  AppendIndex(std::move(deletions), formBits, &out, &field[kFieldDelDirectory],
              &field[kFieldDelKeys], &field[kFieldDelCount], &bits);
  field[kFieldDelBits] = static_cast<uint64_t>(bits);
  AppendIndex(std::move(sounds), formBits, &out, &field[kFieldSoundDirectory],
              &field[kFieldSoundKeys], &field[kFieldSoundCount], &bits);
  field[kFieldSoundBits] = static_cast<uint64_t>(bits);
  field[kFieldFileSize] = out.size();

  for (int i = 1; i < kHeaderFields; ++i) Put64(&out, static_cast<size_t>(i) * 8, field[i]);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  Put64(&out, kFieldHeaderChecksum * 8,
        HeaderChecksum(reinterpret_cast<const unsigned char*>(out.data())));
  return out;
}

void SealSuggestionDataHeader(std::string* data) {
  if (data->size() < kHeaderBytes) return;
  Put64(data, kFieldHeaderChecksum * 8,
        HeaderChecksum(reinterpret_cast<const unsigned char*>(data->data())));
}

SuggestionData::~SuggestionData() = default;

std::unique_ptr<SuggestionData> SuggestionData::FromBytes(
    std::string bytes, const DictionaryTie* tie, std::string* why) {
  return Open(std::make_unique<MemorySource>(std::move(bytes)), tie, why);
}

std::unique_ptr<SuggestionData> SuggestionData::FromFile(
    const std::string& path, const DictionaryTie& tie, std::string* why) {
  std::string error;
  std::unique_ptr<PositionalFile> file = PositionalFile::Open(path, &error);
  if (file == nullptr) {
    *why = error;
    return nullptr;
  }
  if (file->size() > kMostFileBytes) {
    *why = "larger than any suggestion data can be";
    return nullptr;
  }
  return Open(std::make_unique<FileSource>(std::move(file)), &tie, why);
}

std::unique_ptr<SuggestionData> SuggestionData::Open(
    std::unique_ptr<Source> source, const DictionaryTie* tie,
    std::string* why) {
  unsigned char header[kHeaderBytes];
  if (source->size() < kHeaderBytes || !source->Read(0, kHeaderBytes, header)) {
    *why = "too short to be suggestion data";
    return nullptr;
  }
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    *why = "not suggestion data";
    return nullptr;
  }
  uint64_t field[kHeaderFields];
  for (int i = 0; i < kHeaderFields; ++i) field[i] = Get64(header + i * 8);
  if (field[kFieldVersion] != kVersion) {
    *why = "suggestion data of another version";
    return nullptr;
  }
  if (field[kFieldHeaderChecksum] != HeaderChecksum(header)) {
    *why = "its header is damaged";
    return nullptr;
  }
  const uint64_t size = source->size();
  if (field[kFieldFileSize] != size) {
    *why = "its size is not the size it was written with";
    return nullptr;
  }
  if (tie != nullptr && (field[kFieldDictSize] != tie->size ||
                         field[kFieldDictChecksum] != tie->checksum)) {
    *why = "it was made for another dictionary, or before the dictionary "
           "changed";
    return nullptr;
  }
  // Every section inside the file.
  auto fits = [size](uint64_t offset, uint64_t count, uint64_t each) {
    return offset <= size && count <= (size - offset) / each;
  };
  const uint64_t words = field[kFieldWordCount], forms = field[kFieldFormCount];
  const uint64_t formBits = field[kFieldFormBits];
  const bool sound =
      words <= std::numeric_limits<uint32_t>::max() &&
      forms <= words && field[kFieldHeadWordCount] <= words &&
      formBits >= 1 && formBits <= 32 && forms <= (uint64_t{1} << formBits) &&
      fits(field[kFieldWords], words, kWordRecordBytes) &&
      fits(field[kFieldForms], forms, kFormRecordBytes) &&
      fits(field[kFieldFormWords], words, 4) &&
      fits(field[kFieldPool], field[kFieldPoolSize], 1) &&
      field[kFieldPoolSize] <= std::numeric_limits<uint32_t>::max() &&
      field[kFieldDelBits] >= 1 && field[kFieldDelBits] <= 24 &&
      field[kFieldSoundBits] >= 1 && field[kFieldSoundBits] <= 24 &&
      fits(field[kFieldDelDirectory], (uint64_t{1} << field[kFieldDelBits]) + 1, 4) &&
      fits(field[kFieldSoundDirectory], (uint64_t{1} << field[kFieldSoundBits]) + 1, 4) &&
      fits(field[kFieldDelKeys], field[kFieldDelCount], 4) &&
      fits(field[kFieldSoundKeys], field[kFieldSoundCount], 4);
  if (!sound) {
    *why = "its header does not describe a sound layout";
    return nullptr;
  }
  std::unique_ptr<SuggestionData> data(new SuggestionData);
  data->source_ = std::move(source);
  data->wordCount_ = static_cast<uint32_t>(words);
  data->formCount_ = static_cast<uint32_t>(forms);
  data->headWordCount_ = static_cast<uint32_t>(field[kFieldHeadWordCount]);
  data->formBits_ = static_cast<int>(formBits);
  data->words_ = field[kFieldWords];
  data->forms_ = field[kFieldForms];
  data->formWords_ = field[kFieldFormWords];
  data->pool_ = field[kFieldPool];
  data->poolSize_ = field[kFieldPoolSize];
  data->deletions_ = {field[kFieldDelDirectory], field[kFieldDelKeys],
                      field[kFieldDelCount], static_cast<int>(field[kFieldDelBits])};
  data->phonetic_ = {field[kFieldSoundDirectory], field[kFieldSoundKeys],
                     field[kFieldSoundCount], static_cast<int>(field[kFieldSoundBits])};
  return data;
}

bool SuggestionData::ReadString(uint32_t offset, uint32_t length,
                                std::string* out) const {
  if (length > kSuggestionMaxWordBytes || offset > poolSize_ ||
      length > poolSize_ - offset)
    return false;
  out->resize(length);
  return source_->Read(pool_ + offset, length, out->data());
}

bool SuggestionData::ReadForm(uint32_t form, Form* out) const {
  unsigned char r[kFormRecordBytes];
  if (form >= formCount_ ||
      !source_->Read(forms_ + uint64_t{form} * kFormRecordBytes, sizeof r, r))
    return false;
  out->firstWord = Get32(r + 8);
  out->words = Get32(r + 12);
  if (out->firstWord > wordCount_ || out->words > wordCount_ - out->firstWord ||
      out->words > kMostWordsOfAForm)
    return false;
  return ReadString(Get32(r), Get32(r + 4), &out->folded);
}

bool SuggestionData::ReadFormWord(uint32_t k, uint32_t* word) const {
  unsigned char r[4];
  if (k >= wordCount_ || !source_->Read(formWords_ + uint64_t{k} * 4, 4, r))
    return false;
  *word = Get32(r);
  return *word < wordCount_;
}

bool SuggestionData::ReadWord(uint32_t word, Word* out) const {
  unsigned char r[kWordRecordBytes];
  if (word >= wordCount_ ||
      !source_->Read(words_ + uint64_t{word} * kWordRecordBytes, sizeof r, r))
    return false;
  out->commonness = std::bit_cast<float>(Get32(r + 8));
  // A commonness that is not a number would make the order of the
  // suggestions undefined.
  if (!(out->commonness > -1e6f && out->commonness < 1e6f)) out->commonness = 0;
  out->flags = r[12];
  return ReadString(Get32(r), Get32(r + 4), &out->utf8);
}

void SuggestionData::AddCandidates(const Index& index, uint64_t hash,
                                   size_t limit,
                                   std::vector<uint32_t>* forms) const {
  const uint64_t formMask = (uint64_t{1} << formBits_) - 1;
  const uint64_t high = hash & ~formMask;
  const uint64_t entry = high >> (64 - index.bits);
  const uint32_t check = CheckBits(high, index.bits, formBits_);
  unsigned char d[8];
  if (!source_->Read(index.directory + entry * 4, 8, d)) return;
  const uint64_t begin = Get32(d), end = Get32(d + 4);
  if (begin > end || end > index.count || end - begin > kMostKeysInBucket)
    return;
  std::vector<unsigned char> keys((end - begin) * 4);
  if (keys.empty() ||
      !source_->Read(index.keys + begin * 4, keys.size(), keys.data()))
    return;
  size_t added = 0;
  for (uint64_t i = 0; i < end - begin && added < limit; ++i) {
    const uint32_t key = Get32(keys.data() + i * 4);
    if (formBits_ < 32 && (key >> formBits_) != check) continue;
    const uint64_t form = key & formMask;
    if (form < formCount_) {
      forms->push_back(static_cast<uint32_t>(form));
      ++added;
    }
  }
}

void SuggestionData::AddDeletionCandidates(uint64_t hash,
                                           std::vector<uint32_t>* forms) const {
  AddCandidates(deletions_, hash, kMostKeysInBucket, forms);
}

void SuggestionData::AddPhoneticCandidates(uint64_t hash, size_t limit,
                                           std::vector<uint32_t>* forms) const {
  AddCandidates(phonetic_, hash, limit, forms);
}

uint32_t SuggestionData::LowerBound(std::string_view key) const {
  uint32_t lo = 0, hi = formCount_;
  Form f;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    // A form that cannot be read counts as less: the search still ends.
    if (!ReadForm(mid, &f) || f.folded < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace lexora

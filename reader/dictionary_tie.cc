#include "reader/dictionary_tie.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "format/byte_hash.h"
#include "reader/positional_file.h"

namespace lexora {

namespace {

// The tie covers the first and the last bytes of the dictionary: the
// preamble, the header and the index tables come first, and the last
// block ends it.
constexpr uint64_t kTieHeadBytes = 256 * 1024;
constexpr uint64_t kTieTailBytes = 64 * 1024;

// A checksum of a run of bytes given in pieces, 32 bytes at a time in four
// lanes (a few instructions a byte less than one lane).
class RunChecksum {
 public:
  // Every piece but the last is a whole number of 32-byte rounds.
  void Add(std::string_view piece) {
    size_t i = 0;
    for (; i + 32 <= piece.size(); i += 32) {
      for (int k = 0; k < 4; ++k) {
        uint64_t& lane = lanes_[k];
        lane = (lane ^ Load64(piece.data() + i + 8 * k)) * kMultiplier;
        lane ^= lane >> 31;
      }
    }
    tail_ = Fnv(piece.substr(i), tail_);
    size_ += piece.size();
  }
  uint64_t Value() const {
    uint64_t h = size_;
    for (uint64_t lane : lanes_) h = (h ^ lane) * kMultiplier;
    return (h ^ tail_) * kMultiplier;
  }

 private:
  static constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  uint64_t lanes_[4] = {1, 2, 3, 4};
  uint64_t tail_ = kFnvBasis;
  uint64_t size_ = 0;
};

// The tie's checksum of the first head bytes and the last tail ones, read
// by read(offset, n, out) in pieces of kTiePiece bytes.
template <typename Read>
bool TieChecksum(uint64_t size, Read read, uint64_t* checksum) {
  constexpr size_t kTiePiece = 64 * 1024;
  static_assert(kTieHeadBytes % kTiePiece == 0 && kTiePiece % 32 == 0);
  const uint64_t head = std::min<uint64_t>(size, kTieHeadBytes);
  const uint64_t tail = std::min<uint64_t>(size, kTieTailBytes);
  RunChecksum first, last;
  std::string piece;
  for (uint64_t at = 0; at < head; at += kTiePiece) {
    piece.resize(static_cast<size_t>(std::min<uint64_t>(kTiePiece, head - at)));
    if (!read(at, piece.size(), piece.data())) return false;
    first.Add(piece);
  }
  piece.resize(static_cast<size_t>(tail));
  if (!read(size - tail, piece.size(), piece.data())) return false;
  last.Add(piece);
  *checksum = first.Value() * 31 + last.Value();
  return true;
}

}  // namespace

DictionaryTie TieOfDictionaryBytes(std::string_view bytes) {
  DictionaryTie tie;
  tie.size = bytes.size();
  TieChecksum(
      bytes.size(),
      [&bytes](uint64_t at, size_t n, char* out) {
        std::memcpy(out, bytes.data() + at, n);
        return true;
      },
      &tie.checksum);
  return tie;
}

bool TieOfDictionaryFile(const std::string& path, DictionaryTie* tie,
                         std::string* error) {
  std::unique_ptr<PositionalFile> file = PositionalFile::Open(path, error);
  if (file == nullptr) return false;
  tie->size = file->size();
  if (!TieChecksum(
          tie->size,
          [&file](uint64_t at, size_t n, char* out) {
            return file->ReadAt(at, n, out);
          },
          &tie->checksum)) {
    *error = "cannot read it";
    return false;
  }
  return true;
}

}  // namespace lexora

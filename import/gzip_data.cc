/*
 * Inflates gzip data whole into a string, one member after another. LooksLikeGzip checks the two
 * leading bytes; InflateGzip applies it to the whole input and again to whatever follows each
 * finished member, so trailing bytes must be another member or only zero padding.
 */
#include "import/gzip_data.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace lexora::import {

bool LooksLikeGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

bool InflateGzip(std::string_view bytes, size_t maxOut, std::string* out,
                 std::string* error) {
  out->clear();
  if (!LooksLikeGzip(bytes)) {
    *error = "it is not gzip data (it does not begin with the bytes 1f 8b)";
    return false;
  }
  size_t at = 0;
  while (at < bytes.size()) {
    z_stream z{};
    // 16 + 15: a gzip wrapper and the largest window.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
      *error = "the decompressor cannot start (out of memory)";
      return false;
    }
    int rc = Z_OK;
    char buffer[1 << 16];
    while (rc != Z_STREAM_END) {
      if (z.avail_in == 0) {
        const size_t left = bytes.size() - at;
        // The input ran out before the stream ended: rc stays Z_OK, and this is reported below as
        // cut short.
        if (left == 0) break;
        // avail_in is a uInt, so larger input is fed in slices of at most UINT_MAX bytes, refilled
        // as each is used up.
        const size_t take = std::min<size_t>(left, UINT_MAX);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        z.avail_in = static_cast<uInt>(take);
        at += take;
      }
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) {
        *error = std::string("the compressed data is damaged (") +
                 (z.msg ? z.msg : "inflate failed") + ")";
        inflateEnd(&z);
        return false;
      }
      const size_t got = sizeof buffer - z.avail_out;
      // Checked before appending, so out never grows past maxOut.
      if (out->size() + got > maxOut) {
        *error = "it inflates to more than " + std::to_string(maxOut) +
                 " bytes, more than is read";
        inflateEnd(&z);
        return false;
      }
      out->append(buffer, got);
    }
    const bool ended = rc == Z_STREAM_END;
    // At a member's end, inflate leaves input unread. Stepping back by avail_in puts at on the
    // next member: take 100 with 30 unread, and at moves back 30.
    at -= z.avail_in;  // bytes after this member
    inflateEnd(&z);
    if (!ended) {
      *error = "the compressed data is cut short";
      return false;
    }
    // Padding of zero bytes after the last member is no further member.
    const std::string_view rest = bytes.substr(at);
    if (rest.find_first_not_of('\0') == std::string_view::npos) break;
    if (!LooksLikeGzip(rest)) {
      *error = "bytes follow the compressed data that are not gzip data";
      return false;
    }
  }
  return true;
}

}  // namespace lexora::import

// Inflating gzip data (a .dict.dz is one gzip member whose extra field
// lets a reader seek; read whole here, the extra field is not needed).
#ifndef LEXORA_IMPORT_GZIP_DATA_H_
#define LEXORA_IMPORT_GZIP_DATA_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace lexora::import {

// Whether bytes begin as gzip data does (1f 8b).
bool LooksLikeGzip(std::string_view bytes);

// Inflates the gzip data in bytes (one member or several back to back)
// into *out. False, with the reason in *error, for data that is not gzip,
// is damaged or cut short, or would inflate to more than maxOut bytes.
bool InflateGzip(std::string_view bytes, size_t maxOut, std::string* out,
                 std::string* error);

}  // namespace lexora::import

#endif  // LEXORA_IMPORT_GZIP_DATA_H_

#include "component/extended_text.h"

#include "engine/format.h"

namespace lexora {

std::vector<std::string> ExtendedTexts(const unsigned char* records,
                                       int64_t length) {
  std::vector<std::string> texts;
  int64_t pos = 0;
  while (records != nullptr &&
         pos + static_cast<int64_t>(DICT_REC_HEADER_SIZE) <= length) {
    const uint16_t textLength = DecodeFixed16(records + pos + 1);
    const int64_t next = pos + DICT_REC_HEADER_SIZE + textLength;
    if (next > length) break;
    if (records[pos] == DICT_REC_EXTENDED)
      texts.emplace_back(
          reinterpret_cast<const char*>(records + pos + DICT_REC_HEADER_SIZE),
          textLength);
    pos = next;
  }
  return texts;
}

}  // namespace lexora

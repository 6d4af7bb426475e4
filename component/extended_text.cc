/*
 * Collects the extended-text records of a dictionary object's last successful lookup, converting
 * each from the object's code page to UTF-8 and joining them in record order.
 */
#include "component/extended_text.h"

#include <cstdint>

#include "component/dictionary.h"
#include "format/format.h"
#include "format/format_decode.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace lexora {

std::string LastExtendedText(const CDictionary& d) {
  const int64_t total = d.LastResultLength();
  // A length of zero or less walks no records, so a null result before the first lookup gives an
  // empty string.
  engine::ResultRecordIterator records(
      d.LastResult(), total > 0 ? static_cast<size_t>(total) : 0);
  std::string out;
  for (engine::ResultRecord r; records.Next(&r);) {
    if (r.type == DICT_REC_EXTENDED)
      out += CodePageToUtf8(d.CodePage(),
                            reinterpret_cast<const char*>(r.payload), r.length);
  }
  return out;
}

}  // namespace lexora

#include "tools/tool_util.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "component/default_path.h"
#include "platform/arguments.h"
#include "platform/bstr.h"
#include "platform/codepage.h"
#include "platform/module_path.h"
#include "tools/commands.h"

namespace lexora::tools {

bool ParseInt32(const char* text, int32_t* value) {
  if (text == nullptr) return false;
  const char* digits = (text[0] == '-' || text[0] == '+') ? text + 1 : text;
  if (*digits < '0' || *digits > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
    return false;
  *value = static_cast<int32_t>(v);
  return true;
}

std::string DefaultDictionaryPath() {
  // Of a list in LEXORA_DICT, a command on one dictionary takes the first.
  const std::vector<std::string> paths =
      FindDefaultDictionaries(LEXORA_INSTALLED_DICT);
  return paths.empty() ? std::string() : paths[0];
}

namespace {

// Whether none of the eight bytes at p needs an escape: none is below
// 0x20, a '"' or a '\\'. (Each test on the word is exact for "any byte".)
bool NoEscapeIn8(const char* p) {
  uint64_t x;
  std::memcpy(&x, p, sizeof(x));
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  const uint64_t below = (x - kOnes * 0x20) & ~x & kHighs;
  const uint64_t q = x ^ (kOnes * '"');
  const uint64_t b = x ^ (kOnes * '\\');
  const uint64_t quote = (q - kOnes) & ~q & kHighs;
  const uint64_t backslash = (b - kOnes) & ~b & kHighs;
  return (below | quote | backslash) == 0;
}

}  // namespace

void AppendJsonString(std::string* out, std::string_view s) {
  out->push_back('"');
  size_t plain = 0;  // the start of the bytes that stand for themselves
  for (size_t i = 0; i < s.size(); ++i) {
    // Runs of eight bytes that stand for themselves are passed over whole.
    while (i + 8 <= s.size() && NoEscapeIn8(s.data() + i)) i += 8;
    if (i >= s.size()) break;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out->append(s, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': *out += "\\\""; break;
      case '\\': *out += "\\\\"; break;
      case '\b': *out += "\\b"; break;
      case '\f': *out += "\\f"; break;
      case '\n': *out += "\\n"; break;
      case '\r': *out += "\\r"; break;
      case '\t': *out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof(buf), "\\u%04x", c);
          *out += buf;
        }
    }
  }
  out->append(s, plain, s.size() - plain);
  out->push_back('"');
}

std::string TerminalSafe(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
      out.push_back('?');
    } else if (c == 0xC2 && i + 1 < s.size() &&
               static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      out.push_back('?');  // U+0080 to U+009F
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

std::string TakeDictOption(const Argument& dict, std::string* utf8) {
  *utf8 = platform::ArgumentToUtf8(dict.value.data());
  if (utf8->empty()) return std::string(dict.name) + " needs a path";
  return "";
}

std::string EnginePath(const std::string& utf8) {
  const std::u16string wide = platform::Utf8ToWide(utf8);
  // OLECHAR is a 16-bit unit on every platform, char16_t only outside
  // Windows.
  return platform::PathFromWide(reinterpret_cast<const OLECHAR*>(wide.data()),
                                wide.size());
}

}  // namespace lexora::tools

// Code pages outside Windows. The ANSI code page is 1252 unless the
// environment variable LEXORA_CODEPAGE names another supported one. It is
// found once per process, at the first conversion, as the system's own
// code page is on Windows: a change of the variable later is not seen.
//
// 1252 is converted by our own table, which maps 0x81, 0x8D, 0x8F, 0x90 and
// 0x9D to the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D as
// Windows does. Other code pages go through iconv ("CP<n>").
//
// A character that the code page cannot hold becomes the one character
// that iconv's transliteration offers for it (U+2010 gives "-"), else "?".
// Windows has its own best-fit tables, which give a close character more
// often (U+0100 gives "A" there, "?" here); a transliteration into several
// characters ("fi" for U+FB01) is not taken, since Windows never gives more
// than one character for one.
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace lexora::platform {

namespace {

constexpr unsigned int kDefaultCodePage = 1252;
constexpr char16_t kReplacement = 0xFFFD;

// Bytes 0x80 to 0x9F of code page 1252; the rest equal their code point.
constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code pages beside 1252 that these functions take, and the lead-byte
// ranges of the double-byte ones.
struct CodePageInfo {
  unsigned int cp;
  unsigned char leadRanges[4];  // pairs of first and last lead byte, 0 ends
};

constexpr CodePageInfo kIconvCodePages[] = {
    {874, {0}},  {1250, {0}}, {1251, {0}}, {1253, {0}},
    {1254, {0}}, {1255, {0}}, {1256, {0}}, {1257, {0}},
    {1258, {0}}, {932, {0x81, 0x9F, 0xE0, 0xFC}},
    {936, {0x81, 0xFE, 0, 0}}, {949, {0x81, 0xFE, 0, 0}},
    {950, {0x81, 0xFE, 0, 0}},
};

const CodePageInfo* FindIconvCodePage(unsigned int cp) {
  for (const CodePageInfo& info : kIconvCodePages)
    if (info.cp == cp) return &info;
  return nullptr;
}

std::string IconvName(unsigned int cp, bool translit) {
  std::string name = "CP" + std::to_string(cp);
  if (translit) name += "//TRANSLIT";
  return name;
}

// An iconv descriptor that closes itself.
class Converter {
 public:
  Converter(const std::string& to, const char* from)
      : cd_(iconv_open(to.c_str(), from)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all n bytes at once; false when any of them does not convert.
  bool Convert(const void* in, size_t n, std::string* out) {
    char buf[16];
    char* inp = const_cast<char*>(static_cast<const char*>(in));
    char* outp = buf;
    size_t inLeft = n;
    size_t outLeft = sizeof(buf);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
    if (r == static_cast<size_t>(-1) || inLeft != 0) return false;
    out->assign(buf, static_cast<size_t>(outp - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

// The code points of n UTF-16 units; an unpaired surrogate gives 0xFFFFFFFF,
// which no code page holds.
template <typename F>
void ForEachCodePoint(const OLECHAR* s, size_t n, F f) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      f(0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      f(0xFFFFFFFFu);
    } else {
      f(u);
    }
  }
}

bool To1252(uint32_t cp, unsigned char* byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    *byte = static_cast<unsigned char>(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (k1252High[i] == cp) {
      *byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// Whether bytes are exactly one character of code page cp other than "?".
bool IsOneCloseCharacter(unsigned int cp, const std::string& bytes) {
  if (bytes.size() == 1) return bytes[0] != '?';
  return bytes.size() == 2 &&
         IsLeadByte(cp, static_cast<unsigned char>(bytes[0]));
}

void AppendUtf16(std::u16string* out, uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(cp));
  }
}

// The code page LEXORA_CODEPAGE names (1252 without it, or when it names
// none that is supported).
unsigned int ParseCodePage(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultCodePage;
  char* end = nullptr;
  errno = 0;
  const unsigned long cp = std::strtoul(value, &end, 10);
  if (errno != 0 || *end != '\0' || value[0] == '-' || cp > 65535 ||
      !IsCodePageSupported(static_cast<unsigned int>(cp)))
    return kDefaultCodePage;
  return static_cast<unsigned int>(cp);
}

}  // namespace

// Found once, at the first call: a conversion never searches the
// environment.
unsigned int AnsiCodePage() {
  static const unsigned int codePage =
      ParseCodePage(std::getenv("LEXORA_CODEPAGE"));
  return codePage;
}

bool IsCodePageSupported(unsigned int cp) {
  if (cp == kDefaultCodePage) return true;
  // Which of the iconv code pages this system converts, found once.
  constexpr size_t kCount = sizeof(kIconvCodePages) / sizeof(kIconvCodePages[0]);
  static const std::array<bool, kCount> available = [] {
    std::array<bool, kCount> a{};
    for (size_t i = 0; i < kCount; ++i)
      a[i] = Converter(IconvName(kIconvCodePages[i].cp, false), "UTF-32LE").ok();
    return a;
  }();
  const CodePageInfo* info = FindIconvCodePage(cp);
  return info != nullptr && available[static_cast<size_t>(info - kIconvCodePages)];
}

bool IsDoubleByteCodePage(unsigned int cp) {
  const CodePageInfo* info = FindIconvCodePage(cp);
  return info != nullptr && info->leadRanges[0] != 0;
}

bool IsLeadByte(unsigned int cp, unsigned char c) {
  const CodePageInfo* info = FindIconvCodePage(cp);
  if (info == nullptr) return false;
  for (int i = 0; i < 4 && info->leadRanges[i] != 0; i += 2)
    if (c >= info->leadRanges[i] && c <= info->leadRanges[i + 1]) return true;
  return false;
}

std::string WideToCodePage(unsigned int cp, const OLECHAR* s, size_t n,
                           bool* lossy) {
  std::string out;
  bool replaced = false;
  // In 1252 (and a code page we do not take, converted as 1252) ASCII is
  // itself: a word of ASCII, the usual one, is narrowed a unit at a time.
  size_t ascii = 0;
  if (FindIconvCodePage(cp) == nullptr)
    while (s != nullptr && ascii < n && s[ascii] < 0x80) ++ascii;
  if (s != nullptr && n != 0 && ascii == n) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(s[i]);
  } else if (s != nullptr && n != 0) {
    // A code page we do not take is converted as 1252.
    const unsigned int target =
        FindIconvCodePage(cp) != nullptr ? cp : kDefaultCodePage;
    // Opened when first needed: text in 1252 rarely needs either.
    std::optional<Converter> exact;
    std::optional<Converter> close;
    out.reserve(n);
    ForEachCodePoint(s, n, [&](uint32_t c) {
      unsigned char b;
      if (target == kDefaultCodePage && To1252(c, &b)) {
        out.push_back(static_cast<char>(b));
        return;
      }
      std::string bytes;
      const unsigned char le[4] = {
          static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
          static_cast<unsigned char>(c >> 16),
          static_cast<unsigned char>(c >> 24)};
      const bool valid = c <= 0x10FFFF;  // not an unpaired surrogate
      if (valid && target != kDefaultCodePage) {
        if (!exact) exact.emplace(IconvName(target, false), "UTF-32LE");
        if (exact->ok() && exact->Convert(le, sizeof(le), &bytes)) {
          out += bytes;
          return;
        }
      }
      replaced = true;
      if (valid) {
        if (!close) close.emplace(IconvName(target, true), "UTF-32LE");
        if (close->ok() && close->Convert(le, sizeof(le), &bytes) &&
            IsOneCloseCharacter(target, bytes)) {
          out += bytes;
          return;
        }
      }
      out.push_back('?');
    });
  }
  if (lossy != nullptr) *lossy = replaced;
  return out;
}

std::u16string CodePageToWide(unsigned int cp, const char* s, size_t n) {
  std::u16string out;
  if (s == nullptr || n == 0) return out;
  out.reserve(n);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  if (FindIconvCodePage(cp) == nullptr) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
      out[i] = p[i] >= 0x80 && p[i] <= 0x9F ? k1252High[p[i] - 0x80]
                                            : static_cast<char16_t>(p[i]);
    return out;
  }
  Converter conv("UTF-32LE", IconvName(cp, false).c_str());
  for (size_t i = 0; i < n;) {
    if (p[i] < 0x80) {  // every code page taken here is ASCII below 0x80
      out.push_back(p[i]);
      ++i;
      continue;
    }
    const size_t len = (IsLeadByte(cp, p[i]) && i + 1 < n) ? 2 : 1;
    std::string u32;
    if (conv.ok() && conv.Convert(p + i, len, &u32) && u32.size() == 4) {
      const unsigned char* q = reinterpret_cast<const unsigned char*>(u32.data());
      AppendUtf16(&out, static_cast<uint32_t>(q[0]) | (q[1] << 8) |
                            (q[2] << 16) | (static_cast<uint32_t>(q[3]) << 24));
      i += len;
    } else {
      // An undefined byte, or a lead byte whose trail does not pair with
      // it: the lead byte alone is replaced and the next byte stands on
      // its own.
      out.push_back(kReplacement);
      ++i;
    }
  }
  return out;
}

}  // namespace lexora::platform

// Code-page services of Windows: the system's ANSI code page and its own
// conversions. UTF-8 is converted by our own code so that invalid input
// gives the same U+FFFD replacements on every platform.
#include "platform/codepage.h"

#include <windows.h>

#include <climits>

namespace lexora::platform {

unsigned int AnsiCodePage() { return GetACP(); }

bool IsCodePageSupported(unsigned int cp) { return IsValidCodePage(cp) != 0; }

bool IsLeadByte(unsigned int cp, unsigned char c) {
  return IsDBCSLeadByteEx(cp, c) != 0;
}

bool IsDoubleByteCodePage(unsigned int cp) {
  CPINFO info;
  return GetCPInfo(cp, &info) && info.MaxCharSize == 2;
}

std::string WideToCodePage(unsigned int cp, const OLECHAR* s, size_t n,
                           bool* lossy) {
  if (lossy) *lossy = false;
  if (n == 0 || s == nullptr) return std::string();
  if (n > INT_MAX / 4) return std::string();
  int wide = static_cast<int>(n);
  // UTF-7 and UTF-8 refuse the used-default flag; nothing is lost in them.
  bool canReportLoss = cp != CP_UTF7 && cp != CP_UTF8;
  int size = WideCharToMultiByte(cp, 0, s, wide, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  BOOL usedDefault = FALSE;
  int written = WideCharToMultiByte(cp, 0, s, wide, out.data(), size, nullptr,
                                    canReportLoss ? &usedDefault : nullptr);
  if (written <= 0 && canReportLoss && GetLastError() == ERROR_INVALID_PARAMETER) {
    // Other code pages refuse the used-default flag too (the ISO-2022
    // family, GB18030 and others): convert without learning about loss.
    usedDefault = FALSE;
    written = WideCharToMultiByte(cp, 0, s, wide, out.data(), size, nullptr,
                                  nullptr);
  }
  if (written <= 0) return std::string();
  out.resize(static_cast<size_t>(written));
  if (lossy && usedDefault) *lossy = true;
  return out;
}

std::u16string CodePageToWide(unsigned int cp, const char* s, size_t n) {
  if (n == 0 || s == nullptr || n > INT_MAX) return std::u16string();
  int bytes = static_cast<int>(n);
  int size = MultiByteToWideChar(cp, 0, s, bytes, nullptr, 0);
  if (size <= 0) return std::u16string();
  std::u16string out(static_cast<size_t>(size), u'\0');
  int written = MultiByteToWideChar(
      cp, 0, s, bytes, reinterpret_cast<wchar_t*>(out.data()), size);
  if (written <= 0) return std::u16string();
  out.resize(static_cast<size_t>(written));
  return out;
}

}  // namespace lexora::platform

// BSTRs: length-prefixed UTF-16 strings that may hold NULs. On Windows the
// OLE Automation functions are used; elsewhere our own implementation
// keeps the same layout (a 32-bit byte count in front of the characters, a
// NUL after them) and the same rules: a null BSTR has length 0, freeing a
// null BSTR does nothing.
#ifndef LEXORA_PLATFORM_BSTR_H_
#define LEXORA_PLATFORM_BSTR_H_

#include "platform/win_types.h"

#if !defined(_WIN32)
BSTR SysAllocString(const OLECHAR* s);
// Copies len characters from s, or leaves them zero when s is null.
BSTR SysAllocStringLen(const OLECHAR* s, unsigned int len);
void SysFreeString(BSTR s);
unsigned int SysStringLen(BSTR s);
#endif

namespace lexora {

// Owns a BSTR and frees it once.
class UniqueBstr {
 public:
  UniqueBstr() = default;
  explicit UniqueBstr(BSTR s) : s_(s) {}
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  ~UniqueBstr() { SysFreeString(s_); }

  BSTR get() const { return s_; }
  // Frees what it held and hands out the address for an out-parameter.
  BSTR* put() {
    SysFreeString(s_);
    s_ = nullptr;
    return &s_;
  }
  BSTR release() {
    BSTR s = s_;
    s_ = nullptr;
    return s;
  }

 private:
  BSTR s_ = nullptr;
};

}  // namespace lexora

#endif  // LEXORA_PLATFORM_BSTR_H_

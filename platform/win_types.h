// What the component takes from Windows: HRESULT, LONG, OLECHAR and BSTR.
// On Windows these are the system's own; elsewhere they are declared here
// with the same sizes and values.
#ifndef LEXORA_PLATFORM_WIN_TYPES_H_
#define LEXORA_PLATFORM_WIN_TYPES_H_

#if defined(_WIN32)
#include <windows.h>
#include <oleauto.h>
#else
#include <cstdint>

typedef int32_t HRESULT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef char16_t OLECHAR;  // a UTF-16 code unit
typedef OLECHAR* BSTR;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }
#endif

#endif  // LEXORA_PLATFORM_WIN_TYPES_H_

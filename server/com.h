// What every file of the server includes: the Windows and OLE Automation
// headers with C-style interfaces (an interface is a struct whose first
// member points at a static table of functions), the interface and
// identifiers compiled from lexora.idl, and a few small RAII helpers.
#ifndef LEXORA_SERVER_COM_H_
#define LEXORA_SERVER_COM_H_

#ifndef CINTERFACE
#error "the server is compiled with CINTERFACE, COBJMACROS and CONST_VTABLE"
#endif

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <new>

#include "lexora_idl.h"

namespace lexora::server {

// Holds one reference to a C-style interface and releases it once.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Releases what it held and hands out the address for an out-parameter.
  T** put() {
    reset();
    return &p_;
  }
  T* detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void reset() {
    if (p_) {
      T* p = p_;
      p_ = nullptr;
      p->lpVtbl->Release(p);
    }
  }

 private:
  T* p_ = nullptr;
};

// Runs a COM method's body; no exception ever leaves it. Running out of
// memory becomes E_OUTOFMEMORY, anything else E_UNEXPECTED.
template <class F>
HRESULT NoThrow(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace lexora::server

#endif  // LEXORA_SERVER_COM_H_

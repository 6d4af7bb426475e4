// The class object of Dictionary: IUnknown and IClassFactory. The module
// keeps one reference; while any client holds another, the module is
// locked once.
#include <atomic>

#include "server/module.h"

namespace lexora::server {

namespace {

// ref starts at 1, the module's own reference; every count above that belongs to clients.
struct ClassFactory {
  IClassFactory IClassFactory_iface;
  LONG ref;
  CRITICAL_SECTION cs;  // guards ref
};

// LockServer locks not yet taken back: an unlock without a lock must not
// take away a count that an object or a class-object hold owns.
std::atomic<LONG> g_nServerLocks{0};

ClassFactory* impl_from_IClassFactory(IClassFactory* iface) {
  return CONTAINING_RECORD(iface, ClassFactory, IClassFactory_iface);
}

HRESULT STDMETHODCALLTYPE ClassFactory_QueryInterface(IClassFactory* iface,
                                                      REFIID riid,
                                                      void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    *ppv = iface;
    IClassFactory_AddRef(iface);
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ClassFactory_AddRef(IClassFactory* iface) {
  ClassFactory* This = impl_from_IClassFactory(iface);
  EnterCriticalSection(&This->cs);
  LONG ref = ++This->ref;
  // Only the step from 1 to 2 locks the module. Release's step from 2 back to 1 undoes it, so
  // 1→2→3→2→1 locks once and unlocks once.
  if (ref == 2) LockModule();
  LeaveCriticalSection(&This->cs);
  return ref;
}

ULONG STDMETHODCALLTYPE ClassFactory_Release(IClassFactory* iface) {
  ClassFactory* This = impl_from_IClassFactory(iface);
  EnterCriticalSection(&This->cs);
  LONG ref = --This->ref;
  if (ref == 1) UnlockModule();
  LeaveCriticalSection(&This->cs);
  // The count is tested after leaving the critical section, which is deleted only once nothing is
  // left to enter it.
  if (ref == 0) {
    DeleteCriticalSection(&This->cs);
    delete This;
  }
  return ref;
}

HRESULT STDMETHODCALLTYPE ClassFactory_CreateInstance(IClassFactory*,
                                                      IUnknown* outer,
                                                      REFIID riid,
                                                      void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  // An aggregated object may be asked only for IUnknown, the inner interface.
  if (outer != nullptr && !IsEqualIID(riid, IID_IUnknown)) {
    return CLASS_E_NOAGGREGATION;
  }
  return CreateDictionaryObject(outer, riid, ppv);
}

HRESULT STDMETHODCALLTYPE ClassFactory_LockServer(IClassFactory*, BOOL lock) {
  if (lock) {
    // Counted so that a later unlock has a lock of its own to undo.
    ++g_nServerLocks;
    LockModule();
    return S_OK;
  }
  LONG locks = g_nServerLocks.load();
  // Decrements only a positive count. On failure compare_exchange_weak reloads locks, so a count
  // that has reached 0 in the meantime ends the loop without unlocking.
  while (locks > 0) {
    if (g_nServerLocks.compare_exchange_weak(locks, locks - 1)) {
      UnlockModule();
      break;
    }
  }
  return S_OK;
}

const IClassFactoryVtbl ClassFactory_Vtbl = {
    ClassFactory_QueryInterface, ClassFactory_AddRef, ClassFactory_Release,
    ClassFactory_CreateInstance, ClassFactory_LockServer,
};

}  // namespace

HRESULT CreateClassFactory(IClassFactory** factory) {
  *factory = nullptr;
  ClassFactory* This = new (std::nothrow) ClassFactory;
  if (This == nullptr) return E_OUTOFMEMORY;
  This->IClassFactory_iface.lpVtbl =
      &ClassFactory_Vtbl;
  This->ref = 1;
  InitializeCriticalSection(&This->cs);
  *factory = &This->IClassFactory_iface;
  return S_OK;
}

}  // namespace lexora::server

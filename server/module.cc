// Process attach and detach, the lock count, the cached class object and
// the exported entry points DllCanUnloadNow and DllGetClassObject.
#include "server/module.h"

#include <atomic>

namespace lexora::server {

namespace {

HINSTANCE g_hInstance = nullptr;
const GUID* g_pTypeLibId = nullptr;
volatile LONG g_nLockCount = 0;
std::atomic<IClassFactory*> g_pClassObject{nullptr};
CRITICAL_SECTION g_csClassObject;
CRITICAL_SECTION g_csTypeInfo;

// The termination list: only the type-information cache adds to it, so a
// few places are plenty.
constexpr int kMaxTermFuncs = 8;
TermFunc g_termFuncs[kMaxTermFuncs];
int g_nTermFuncs = 0;

void ProcessAttach(HINSTANCE instance) {
  g_hInstance = instance;
  InitializeCriticalSection(&g_csClassObject);
  InitializeCriticalSection(&g_csTypeInfo);
  g_nLockCount = 0;
  g_pClassObject = nullptr;
  g_nTermFuncs = 0;
  g_pTypeLibId = &LIBID_LEXORALib;
  DisableThreadLibraryCalls(instance);
}

// At process termination (reserved non-null) other DLLs may be gone
// already, so the termination list, which releases the type information,
// is not run.
void ProcessDetach(bool processTerminating) {
  if (IClassFactory* factory = g_pClassObject.exchange(nullptr)) {
    IClassFactory_Release(factory);
  }
  DeleteCriticalSection(&g_csClassObject);
  DeleteCriticalSection(&g_csTypeInfo);
  if (!processTerminating) {
    while (g_nTermFuncs > 0) g_termFuncs[--g_nTermFuncs]();
  }
  g_nTermFuncs = 0;
}

}  // namespace

HINSTANCE ModuleInstance() { return g_hInstance; }
const GUID& ModuleTypeLibId() { return *g_pTypeLibId; }

void LockModule() { InterlockedIncrement(&g_nLockCount); }
void UnlockModule() { InterlockedDecrement(&g_nLockCount); }
LONG ModuleLockCount() { return InterlockedCompareExchange(&g_nLockCount, 0, 0); }

bool AddTermFunc(TermFunc func) {
  if (g_nTermFuncs >= kMaxTermFuncs) return false;
  g_termFuncs[g_nTermFuncs++] = func;
  return true;
}

CRITICAL_SECTION* TypeInfoSection() { return &g_csTypeInfo; }

}  // namespace lexora::server

using namespace lexora::server;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason,
                               LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      ProcessAttach(instance);
      break;
    case DLL_PROCESS_DETACH:
      ProcessDetach(reserved != nullptr);
      break;
    default:
      break;
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
  return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                            LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (!IsEqualCLSID(rclsid, CLSID_Dictionary)) return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* factory = g_pClassObject.load();
  if (factory == nullptr) {
    EnterCriticalSection(&g_csClassObject);
    factory = g_pClassObject.load();
    if (factory == nullptr) {
      HRESULT hr = CreateClassFactory(&factory);
      if (FAILED(hr)) {
        LeaveCriticalSection(&g_csClassObject);
        return hr;
      }
      g_pClassObject = factory;
    }
    LeaveCriticalSection(&g_csClassObject);
  }
  HRESULT hr = IClassFactory_QueryInterface(factory, riid, ppv);
  if (hr == S_OK && *ppv == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  return hr;
}

// The module state shared by every object of the server: the instance
// handle, the lock count, the cached class object, the termination list
// and the critical sections. It lives from process attach to detach.
#ifndef LEXORA_SERVER_MODULE_H_
#define LEXORA_SERVER_MODULE_H_

#include "server/com.h"

namespace lexora::server {

// The module's own handle, recorded at process attach.
HINSTANCE ModuleInstance();
// The LIBID of the module's type library, recorded at process attach.
const GUID& ModuleTypeLibId();

// The lock count: objects, LockServer locks and a client's hold on the
// class object each count one. DllCanUnloadNow answers S_OK at 0.
void LockModule();
void UnlockModule();
LONG ModuleLockCount();

// Called when the module unloads, most recently added first. Returns
// false when the list is full (the callback is then never run).
using TermFunc = void (*)();
bool AddTermFunc(TermFunc func);

// Guards the filling of the type-information cache.
CRITICAL_SECTION* TypeInfoSection();

// The class object of Dictionary with one reference (the module's).
HRESULT CreateClassFactory(IClassFactory** factory);

// A new Dictionary object, plain when outer is null, aggregated otherwise,
// queried for riid. The caller has checked out and the aggregation rule.
HRESULT CreateDictionaryObject(IUnknown* outer, REFIID riid, void** out);

// The type information of IDictionary, loaded from the registered type
// library on first need and kept until the module unloads; borrowed.
HRESULT GetDictionaryTypeInfo(LCID lcid, ITypeInfo** info);
// Resolves one name through the cached name table, then through the type
// information. Needs the cache filled.
HRESULT GetDictionaryDispId(LPOLESTR name, DISPID* id);

}  // namespace lexora::server

#endif  // LEXORA_SERVER_MODULE_H_

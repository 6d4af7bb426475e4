// The type-information cache: the IDictionary type information from the
// registered type library and a table of its member names, filled once
// (on the first need of any object) and kept until the module unloads.
#include <atomic>
#include <cwchar>

#include "server/module.h"

namespace lexora::server {

namespace {

// A row of the member-name table: name is owned by the table and freed by FreeNames, length is its
// character count so a row can be passed over before any comparison, and id is the member's
// DISPID.
struct NameEntry {
  BSTR name;
  UINT length;
  DISPID id;
};

// Stored true with release order only after FillCache has set the globals below, so a reader that
// loads true with acquire order also sees them; ReleaseTypeInfoCache clears it, and a failed fill
// leaves it false so the next call tries again.
std::atomic<bool> g_bFilled{false};
ITypeInfo* g_pTypeInfo = nullptr;
NameEntry* g_pNames = nullptr;
UINT g_nNames = 0;

void FreeNames(NameEntry* names, UINT count) {
  for (UINT i = 0; i < count; ++i) SysFreeString(names[i].name);
  delete[] names;
}

void ReleaseTypeInfoCache() {
  FreeNames(g_pNames, g_nNames);
  g_pNames = nullptr;
  g_nNames = 0;
  if (g_pTypeInfo) {
    ITypeInfo_Release(g_pTypeInfo);
    g_pTypeInfo = nullptr;
  }
  g_bFilled = false;
}

// One row per member function: a property's getter and setter give two.
HRESULT BuildNameTable(ITypeInfo* info, NameEntry** names, UINT* count) {
  TYPEATTR* attr = nullptr;
  HRESULT hr = ITypeInfo_GetTypeAttr(info, &attr);
  if (FAILED(hr)) return hr;
  UINT funcs = attr->cFuncs;
  ITypeInfo_ReleaseTypeAttr(info, attr);

  // nothrow turns a failed allocation into E_OUTOFMEMORY, and at least one row is allocated so a
  // type with zero functions still gives a non-null table with count 0.
  NameEntry* table = new (std::nothrow) NameEntry[funcs ? funcs : 1]();
  if (table == nullptr) return E_OUTOFMEMORY;
  for (UINT i = 0; i < funcs; ++i) {
    FUNCDESC* func = nullptr;
    if (FAILED(hr = ITypeInfo_GetFuncDesc(info, i, &func))) {
      FreeNames(table, i);
      return hr;
    }
    DISPID id = func->memid;
    ITypeInfo_ReleaseFuncDesc(info, func);
    BSTR name = nullptr;
    if (FAILED(hr = ITypeInfo_GetDocumentation(info, id, &name, nullptr,
                                               nullptr, nullptr))) {
      FreeNames(table, i);
      return hr;
    }
    table[i].name = name;
    table[i].length = SysStringLen(name);
    table[i].id = id;
  }
  *names = table;
  *count = funcs;
  return S_OK;
}

HRESULT FillCache(LCID lcid) {
  ComPtr<ITypeLib> lib;
  HRESULT hr = LoadRegTypeLib(ModuleTypeLibId(), 1, 0, lcid, lib.put());
  if (FAILED(hr)) return hr;
  ComPtr<ITypeInfo> info;
  hr = ITypeLib_GetTypeInfoOfGuid(lib.get(), IID_IDictionary, info.put());
  if (FAILED(hr)) return hr;
  NameEntry* names = nullptr;
  UINT count = 0;
  if (FAILED(hr = BuildNameTable(info.get(), &names, &count))) return hr;
  // The cache is set only once its release is registered; otherwise the table is freed here and
  // the ComPtrs drop their references, leaving the globals untouched.
  if (!AddTermFunc(ReleaseTypeInfoCache)) {
    FreeNames(names, count);
    return E_OUTOFMEMORY;
  }
  g_pTypeInfo = info.detach();
  g_pNames = names;
  g_nNames = count;
  return S_OK;
}

}  // namespace

HRESULT GetDictionaryTypeInfo(LCID lcid, ITypeInfo** info) {
  *info = nullptr;
  if (!g_bFilled.load(std::memory_order_acquire)) {
    CRITICAL_SECTION* cs = TypeInfoSection();
    EnterCriticalSection(cs);
    HRESULT hr = S_OK;
    // Checked again under the section because another thread may have filled the cache between the
    // first load and entering it.
    if (!g_bFilled.load(std::memory_order_relaxed)) {
      hr = NoThrow([&] { return FillCache(lcid); });
      if (SUCCEEDED(hr)) g_bFilled.store(true, std::memory_order_release);
    }
    LeaveCriticalSection(cs);
    if (FAILED(hr)) return hr;
  }
  *info = g_pTypeInfo;
  return S_OK;
}

HRESULT GetDictionaryDispId(LPOLESTR name, DISPID* id) {
  *id = DISPID_UNKNOWN;
  if (name == nullptr) return E_INVALIDARG;
  const size_t length = wcslen(name);
  // Walks from the last row to the first: with 3 rows i takes 2, 1, 0, and with 0 rows the loop
  // never runs. A row matches on exact length and then on every code unit.
  for (UINT i = g_nNames; i-- > 0;) {
    const NameEntry& entry = g_pNames[i];
    if (entry.length == length &&
        wmemcmp(entry.name, name, length) == 0) {
      *id = entry.id;
      return S_OK;
    }
  }
  return ITypeInfo_GetIDsOfNames(g_pTypeInfo, &name, 1, id);
}

}  // namespace lexora::server

// The Dictionary object: CDictionary behind IDictionary, plain or
// aggregated. A plain object answers IUnknown, IDispatch and IDictionary
// with its one interface pointer. An aggregated object hands its outer
// object an inner IUnknown that counts its own references; its
// IDictionary delegates AddRef, Release and QueryInterface to the outer
// object.
#include "component/dictionary.h"
#include "server/module.h"

namespace lexora::server {

namespace {

struct DictionaryObject {
  explicit DictionaryObject(IUnknown* outerUnknown);
  ~DictionaryObject();

  IDictionary IDictionary_iface;
  IUnknown IUnknown_inner;  // used when aggregated
  LONG ref;                 // one apartment: no atomic operations
  IUnknown* outer;          // null for a plain object
  CDictionary dict;
};

DictionaryObject* impl_from_IDictionary(IDictionary* iface) {
  return CONTAINING_RECORD(iface, DictionaryObject, IDictionary_iface);
}

DictionaryObject* impl_from_IUnknown(IUnknown* iface) {
  return CONTAINING_RECORD(iface, DictionaryObject, IUnknown_inner);
}

// The object's own interface table, as a plain object answers.
HRESULT QueryOwnInterface(DictionaryObject* This, REFIID riid, void** ppv) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
      IsEqualIID(riid, IID_IDictionary)) {
    *ppv = &This->IDictionary_iface;
    IDictionary_AddRef(&This->IDictionary_iface);
    return S_OK;
  }
  return E_NOINTERFACE;
}

// Destroys the object: CDictionary first (it releases its engine), then
// the object's count on the module.
void DestroyObject(DictionaryObject* This) {
  delete This;
  UnlockModule();
}

// The object's own reference count: a plain object's, or an aggregated
// object's inner one. The last release destroys the object.
ULONG AddRefObject(DictionaryObject* This) { return ++This->ref; }

ULONG ReleaseObject(DictionaryObject* This) {
  LONG ref = --This->ref;
  if (ref == 0) DestroyObject(This);
  return ref;
}

// IUnknown of a plain object.

HRESULT STDMETHODCALLTYPE Dictionary_QueryInterface(IDictionary* iface,
                                                    REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  return QueryOwnInterface(impl_from_IDictionary(iface), riid, ppv);
}

ULONG STDMETHODCALLTYPE Dictionary_AddRef(IDictionary* iface) {
  return AddRefObject(impl_from_IDictionary(iface));
}

ULONG STDMETHODCALLTYPE Dictionary_Release(IDictionary* iface) {
  return ReleaseObject(impl_from_IDictionary(iface));
}

// IUnknown of the contained object: the outer object's first.

HRESULT STDMETHODCALLTYPE Contained_QueryInterface(IDictionary* iface,
                                                   REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  DictionaryObject* This = impl_from_IDictionary(iface);
  HRESULT hr = IUnknown_QueryInterface(This->outer, riid, ppv);
  if (SUCCEEDED(hr)) return hr;
  *ppv = nullptr;
  return QueryOwnInterface(This, riid, ppv);
}

ULONG STDMETHODCALLTYPE Contained_AddRef(IDictionary* iface) {
  return IUnknown_AddRef(impl_from_IDictionary(iface)->outer);
}

ULONG STDMETHODCALLTYPE Contained_Release(IDictionary* iface) {
  return IUnknown_Release(impl_from_IDictionary(iface)->outer);
}

// The inner IUnknown of an aggregated object.

HRESULT STDMETHODCALLTYPE Inner_QueryInterface(IUnknown* iface, REFIID riid,
                                               void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  DictionaryObject* This = impl_from_IUnknown(iface);
  if (IsEqualIID(riid, IID_IUnknown)) {
    *ppv = &This->IUnknown_inner;
    IUnknown_AddRef(&This->IUnknown_inner);
    return S_OK;
  }
  return QueryOwnInterface(This, riid, ppv);
}

ULONG STDMETHODCALLTYPE Inner_AddRef(IUnknown* iface) {
  return AddRefObject(impl_from_IUnknown(iface));
}

ULONG STDMETHODCALLTYPE Inner_Release(IUnknown* iface) {
  return ReleaseObject(impl_from_IUnknown(iface));
}

// IDispatch, through the cached type information of IDictionary.

HRESULT STDMETHODCALLTYPE Dictionary_GetTypeInfoCount(IDictionary*,
                                                      UINT* pctinfo) {
  if (pctinfo == nullptr) return E_POINTER;
  *pctinfo = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Dictionary_GetTypeInfo(IDictionary*, UINT,
                                                 LCID lcid,
                                                 ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) return E_POINTER;
  *ppTInfo = nullptr;
  ITypeInfo* info = nullptr;
  HRESULT hr = GetDictionaryTypeInfo(lcid, &info);
  if (FAILED(hr)) return hr;
  ITypeInfo_AddRef(info);
  *ppTInfo = info;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Dictionary_GetIDsOfNames(IDictionary*, REFIID,
                                                   LPOLESTR* names,
                                                   UINT count, LCID lcid,
                                                   DISPID* ids) {
  if (count > 0 && (names == nullptr || ids == nullptr)) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  ITypeInfo* info = nullptr;
  HRESULT hr = GetDictionaryTypeInfo(lcid, &info);
  if (FAILED(hr)) return hr;
  for (UINT i = 0; i < count; ++i) {
    if (FAILED(hr = GetDictionaryDispId(names[i], &ids[i]))) return hr;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE Dictionary_Invoke(IDictionary* iface, DISPID member,
                                            REFIID, LCID lcid, WORD flags,
                                            DISPPARAMS* params,
                                            VARIANT* result,
                                            EXCEPINFO* excepInfo,
                                            UINT* argErr) {
  ITypeInfo* info = nullptr;
  HRESULT hr = GetDictionaryTypeInfo(lcid, &info);
  if (FAILED(hr)) return hr;
  return ITypeInfo_Invoke(info, iface, member, flags, params, result,
                          excepInfo, argErr);
}

// IDictionary: CDictionary's own methods.

CDictionary& DictOf(IDictionary* iface) {
  return impl_from_IDictionary(iface)->dict;
}

HRESULT STDMETHODCALLTYPE Dictionary_get_SrcLanguageId(IDictionary* iface,
                                                       LONG* pVal) {
  return NoThrow([&] { return DictOf(iface).get_SrcLanguageId(pVal); });
}

HRESULT STDMETHODCALLTYPE Dictionary_put_SrcLanguageId(IDictionary* iface,
                                                       LONG newVal) {
  return NoThrow([&] { return DictOf(iface).put_SrcLanguageId(newVal); });
}

HRESULT STDMETHODCALLTYPE Dictionary_get_DestLanguageId(IDictionary* iface,
                                                        LONG* pVal) {
  return NoThrow([&] { return DictOf(iface).get_DestLanguageId(pVal); });
}

HRESULT STDMETHODCALLTYPE Dictionary_put_DestLanguageId(IDictionary* iface,
                                                        LONG newVal) {
  return NoThrow([&] { return DictOf(iface).put_DestLanguageId(newVal); });
}

HRESULT STDMETHODCALLTYPE Dictionary_Lookup(IDictionary* iface, BSTR word,
                                            LONG flag) {
  return NoThrow([&] { return DictOf(iface).Lookup(word, flag); });
}

HRESULT STDMETHODCALLTYPE Dictionary_GetTitle(IDictionary* iface,
                                              BSTR* title) {
  return NoThrow([&] { return DictOf(iface).GetTitle(title); });
}

HRESULT STDMETHODCALLTYPE Dictionary_GetExplain(IDictionary* iface,
                                                BSTR* explain) {
  return NoThrow([&] { return DictOf(iface).GetExplain(explain); });
}

HRESULT STDMETHODCALLTYPE Dictionary_GetPhonetic(IDictionary* iface,
                                                 BSTR* phonetic) {
  return NoThrow([&] { return DictOf(iface).GetPhonetic(phonetic); });
}

HRESULT STDMETHODCALLTYPE Dictionary_Open(IDictionary* iface, BSTR path) {
  return NoThrow([&] { return DictOf(iface).Open(path); });
}

HRESULT STDMETHODCALLTYPE Dictionary_Close(IDictionary* iface) {
  return NoThrow([&] { return DictOf(iface).Close(); });
}

#define DICTIONARY_METHODS                                              \
  Dictionary_GetTypeInfoCount, Dictionary_GetTypeInfo,                  \
      Dictionary_GetIDsOfNames, Dictionary_Invoke,                      \
      Dictionary_get_SrcLanguageId, Dictionary_put_SrcLanguageId,       \
      Dictionary_get_DestLanguageId, Dictionary_put_DestLanguageId,     \
      Dictionary_Lookup, Dictionary_GetTitle, Dictionary_GetExplain,    \
      Dictionary_GetPhonetic, Dictionary_Open, Dictionary_Close

const IDictionaryVtbl Dictionary_Vtbl = {
    Dictionary_QueryInterface, Dictionary_AddRef, Dictionary_Release,
    DICTIONARY_METHODS};

const IDictionaryVtbl Contained_Vtbl = {
    Contained_QueryInterface, Contained_AddRef, Contained_Release,
    DICTIONARY_METHODS};

#undef DICTIONARY_METHODS

const IUnknownVtbl Inner_Vtbl = {Inner_QueryInterface, Inner_AddRef,
                                 Inner_Release};

DictionaryObject::DictionaryObject(IUnknown* outerUnknown)
    : ref(0), outer(outerUnknown) {
  IDictionary_iface.lpVtbl = outer ? &Contained_Vtbl : &Dictionary_Vtbl;
  IUnknown_inner.lpVtbl = &Inner_Vtbl;
  LockModule();
}

DictionaryObject::~DictionaryObject() = default;

}  // namespace

HRESULT CreateDictionaryObject(IUnknown* outer, REFIID riid, void** out) {
  return NoThrow([&] {
    DictionaryObject* This = new (std::nothrow) DictionaryObject(outer);
    if (This == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = outer ? Inner_QueryInterface(&This->IUnknown_inner, riid, out)
                       : Dictionary_QueryInterface(&This->IDictionary_iface,
                                                   riid, out);
    if (FAILED(hr)) {
      *out = nullptr;
      DestroyObject(This);
      return hr;
    }
    return S_OK;
  });
}

}  // namespace lexora::server

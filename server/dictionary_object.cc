// The Dictionary object: CDictionary behind IDictionary, plain or
// aggregated. A plain object answers IUnknown, IDispatch and IDictionary
// with its one interface pointer. An aggregated object hands its outer
// object an inner IUnknown that counts its own references; its
// IDictionary delegates AddRef, Release and QueryInterface to the outer
// object. IDispatch runs through the type information, except for the
// calls of script hosts that it cannot perform: reading a text as a
// call's value or into a script variable, and Lookup's answer as a value.
#include "component/dictionary.h"
#include "server/module.h"

namespace lexora::server {

namespace {

// What Lookup answered while Invoke performed it.
struct LookupAnswer {
  bool reached = false;
  HRESULT hr = S_OK;
};

struct DictionaryObject {
  explicit DictionaryObject(IUnknown* outerUnknown);
  ~DictionaryObject();

  IDictionary IDictionary_iface;
  IUnknown IUnknown_inner;  // used when aggregated
  LONG ref;                 // one apartment: no atomic operations
  IUnknown* outer;          // null for a plain object
  LookupAnswer* lookupAnswer = nullptr;  // set only while Invoke runs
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

// The members whose script forms Invoke performs itself, by DISPID.
constexpr DISPID kLookupId = 3;
constexpr DISPID kGetTitleId = 4;
constexpr DISPID kGetExplainId = 5;
constexpr DISPID kGetPhoneticId = 6;

bool IsTextGetter(DISPID member) {
  return member == kGetTitleId || member == kGetExplainId ||
         member == kGetPhoneticId;
}

HRESULT GetText(IDictionary* iface, DISPID member, BSTR* text) {
  switch (member) {
    case kGetTitleId:
      return IDictionary_GetTitle(iface, text);
    case kGetExplainId:
      return IDictionary_GetExplain(iface, text);
    default:
      return IDictionary_GetPhonetic(iface, text);
  }
}

// Where a script host's call of a text getter wants the text: in the
// call's value when the method is called with no argument, or in the
// variable that its one argument points at (VT_BYREF|VT_VARIANT, as
// VBScript passes a variable). Null for every other call: a property
// access, named arguments, no result to take the value, another count or
// type of arguments, a reference to nothing. The type information
// performs those as it always has.
VARIANT* ScriptTextTarget(WORD flags, const DISPPARAMS* params,
                          VARIANT* result) {
  if (params == nullptr || (flags & DISPATCH_METHOD) == 0 ||
      params->cNamedArgs != 0)
    return nullptr;
  if (params->cArgs == 0) return result;
  if (params->cArgs == 1 && params->rgvarg != nullptr &&
      V_VT(&params->rgvarg[0]) == (VT_BYREF | VT_VARIANT))
    return V_VARIANTREF(&params->rgvarg[0]);
  return nullptr;
}

// A member that failed, told as the type information tells it: the
// member's HRESULT in the exception information.
HRESULT MemberFailed(HRESULT hr, EXCEPINFO* excepInfo) {
  if (excepInfo != nullptr) {
    *excepInfo = EXCEPINFO{};
    excepInfo->scode = hr;
  }
  return DISP_E_EXCEPTION;
}

// Reads a text into target: the call's value, which is only written, or
// a script variable, whose old value is freed first. When the getter or
// freeing fails, target keeps what it held.
HRESULT InvokeTextGetter(IDictionary* iface, DISPID member, VARIANT* target,
                         bool isVariable, EXCEPINFO* excepInfo) {
  BSTR text = nullptr;
  HRESULT hr = GetText(iface, member, &text);
  if (FAILED(hr)) return MemberFailed(hr, excepInfo);
  if (isVariable && FAILED(hr = VariantClear(target))) {
    SysFreeString(text);
    return hr;
  }
  V_VT(target) = VT_BSTR;
  V_BSTR(target) = text;
  return S_OK;
}

// Lookup with a result to take its value: the type information performs
// the call, every argument and error as always, and a call that reached
// Lookup and succeeded gets VARIANT_TRUE for a word found (S_OK) and
// VARIANT_FALSE for one not found (S_FALSE) as its value.
HRESULT InvokeLookupForValue(IDictionary* iface, ITypeInfo* info, WORD flags,
                             DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excepInfo, UINT* argErr) {
  DictionaryObject* This = impl_from_IDictionary(iface);
  LookupAnswer answer;
  This->lookupAnswer = &answer;  // Lookup calls nothing that reaches Invoke
  HRESULT hr = ITypeInfo_Invoke(info, iface, kLookupId, flags, params, result,
                                excepInfo, argErr);
  This->lookupAnswer = nullptr;
  if (SUCCEEDED(hr) && answer.reached) {
    V_VT(result) = VT_BOOL;
    V_BOOL(result) = answer.hr == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return hr;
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
  if (IsTextGetter(member)) {
    if (VARIANT* target = ScriptTextTarget(flags, params, result))
      return InvokeTextGetter(iface, member, target, params->cArgs == 1,
                              excepInfo);
  }
  if (member == kLookupId && result != nullptr)
    return InvokeLookupForValue(iface, info, flags, params, result, excepInfo,
                                argErr);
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
  HRESULT hr = NoThrow([&] { return DictOf(iface).Lookup(word, flag); });
  if (LookupAnswer* answer = impl_from_IDictionary(iface)->lookupAnswer) {
    answer->reached = true;
    answer->hr = hr;
  }
  return hr;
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

// The type library read back through ITypeLib and ITypeInfo and compared
// with the table of IDictionary's members.
#include <gtest/gtest.h>

#include "tests/server/win_test_util.h"

namespace lexora::test {

namespace {

// One expected parameter: its VARTYPE, whether the library shows it as VT_PTR to that type, and
// the exact PARAMFLAG bits expected in wParamFlags.
struct ParamRow {
  VARTYPE vt;        // the type, or the pointed-to type when byPointer
  bool byPointer;
  USHORT flags;
};

// One expected FUNCDESC of the vtable interface with its documentation; an empty paramNames means
// GetNames is not checked for that row, as for each property put, whose id its getter shares.
struct MemberRow {
  DISPID id;
  INVOKEKIND kind;
  const wchar_t* name;
  std::vector<const wchar_t*> paramNames;  // as GetNames reports them
  std::vector<ParamRow> params;
  // The doc string GetDocumentation must return for the member's id.
  const wchar_t* help;
};

// The flags of an [out, retval] parameter, as on the property getters.
const USHORT kOutRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

// In the order of the table of operations, after IUnknown and IDispatch.
const std::vector<MemberRow>& Members() {
  // Built once, on first call; row i is expected at FUNCDESC index i, and a getter and its putter
  // share a DISPID, so ids 1 and 2 each appear twice.
  static const std::vector<MemberRow> rows = {
      {1, INVOKE_PROPERTYGET, L"SrcLanguageId", {L"SrcLanguageId", L"pVal"},
       {{VT_I4, true, kOutRetval}}, L"property SrcLanguageId"},
      {1, INVOKE_PROPERTYPUT, L"SrcLanguageId", {}, {{VT_I4, false, PARAMFLAG_FIN}},
       L"property SrcLanguageId"},
      {2, INVOKE_PROPERTYGET, L"DestLanguageId", {L"DestLanguageId", L"pVal"},
       {{VT_I4, true, kOutRetval}}, L"property DestLanguageId"},
      {2, INVOKE_PROPERTYPUT, L"DestLanguageId", {}, {{VT_I4, false, PARAMFLAG_FIN}},
       L"property DestLanguageId"},
      {3, INVOKE_FUNC, L"Lookup", {L"Lookup", L"bstrWord", L"lFlag"},
       {{VT_BSTR, false, 0}, {VT_I4, false, 0}}, L"method Lookup"},
      {4, INVOKE_FUNC, L"GetTitle", {L"GetTitle", L"bstrTitle"},
       {{VT_BSTR, true, 0}}, L"method GetTitle"},
      {5, INVOKE_FUNC, L"GetExplain", {L"GetExplain", L"bstrExplain"},
       {{VT_BSTR, true, 0}}, L"method GetExplain"},
      {6, INVOKE_FUNC, L"GetPhonetic", {L"GetPhonetic", L"bstrPhonetic"},
       {{VT_BSTR, true, 0}}, L"method GetPhonetic"},
      {7, INVOKE_FUNC, L"Open", {L"Open", L"bstrPath"}, {{VT_BSTR, false, 0}},
       L"method Open"},
      {8, INVOKE_FUNC, L"Close", {L"Close"}, {}, L"method Close"},
  };
  return rows;
}

// Returns the doc string of member id (MEMBERID_NIL for the type itself) and fills name when
// given; a failing call is recorded without stopping the test, doc stays null and the result is
// empty.
std::wstring Doc(ITypeInfo* info, MEMBERID id, BSTR* name = nullptr) {
  Bstr doc;
  EXPECT_EQ(info->GetDocumentation(id, name, doc.put(), nullptr, nullptr), S_OK);
  return doc.str();
}

// The help context and help file of a type of our own: none set.
void ExpectNoHelpReference(ITypeInfo* info) {
  // Starts at 1 so the check below fails if the call leaves it unwritten instead of writing 0.
  DWORD context = 1;
  Bstr file;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, nullptr, nullptr, &context,
                                   file.put()),
            S_OK);
  EXPECT_EQ(context, 0u);
  // A null BSTR means no help file is recorded.
  EXPECT_EQ(file.get(), nullptr);
}

// Expects the vtable (TKIND_INTERFACE) side of the dual interface: checks its attributes and base,
// then compares each FUNCDESC by index with the row of Members() at that index.
void CheckMembers(ITypeInfo* iface) {
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(iface->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  // cFuncs counts only the interface's own functions, so it must equal the 10 rows.
  EXPECT_EQ(attr->cFuncs, Members().size());
  // 3 of IUnknown + 4 of IDispatch + 10 of its own, counted in the
  // pointer size of the library (32-bit), or of the process reading it.
  EXPECT_TRUE(attr->cbSizeVft == 17 * 4 || attr->cbSizeVft == 17 * sizeof(void*))
      << attr->cbSizeVft;
  // Of these five flags exactly three must be set and hidden and nonextensible clear; bits outside
  // the mask are not checked.
  EXPECT_EQ(attr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION |
                                TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FHIDDEN |
                                TYPEFLAG_FNONEXTENSIBLE),
            TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE);
  EXPECT_EQ(attr->cImplTypes, 1);
  iface->ReleaseTypeAttr(attr);
  EXPECT_EQ(Doc(iface, MEMBERID_NIL), L"IDictionary Interface");
  ExpectNoHelpReference(iface);

  // Derived from IDispatch of stdole2.tlb.
  HREFTYPE base = 0;
  // Index 0 is the one implemented type counted above.
  ASSERT_EQ(iface->GetRefTypeOfImplType(0, &base), S_OK);
  Com<ITypeInfo> dispatch;
  ASSERT_EQ(iface->GetRefTypeInfo(base, dispatch.put()), S_OK);
  Bstr baseName;
  Doc(dispatch.get(), MEMBERID_NIL, baseName.put());
  EXPECT_EQ(baseName.str(), L"IDispatch");
  Com<ITypeLib> stdole;
  UINT index = 0;
  // Asks which library holds the base's description, to check it is the standard OLE library at
  // major version 2 rather than a copy inside this one.
  ASSERT_EQ(dispatch->GetContainingTypeLib(stdole.put(), &index), S_OK);
  TLIBATTR* stdoleAttr = nullptr;
  ASSERT_EQ(stdole->GetLibAttr(&stdoleAttr), S_OK);
  EXPECT_TRUE(IsEqualGUID(stdoleAttr->guid, IID_StdOle));
  EXPECT_EQ(stdoleAttr->wMajorVerNum, 2);
  stdole->ReleaseTLibAttr(stdoleAttr);

  // i is both the row index and the GetFuncDesc index.
  for (UINT i = 0; i < Members().size(); ++i) {
    const MemberRow& row = Members()[i];
    SCOPED_TRACE(testing::Message() << "member " << i << " " << Narrow(row.name));
    FUNCDESC* f = nullptr;
    ASSERT_EQ(iface->GetFuncDesc(i, &f), S_OK);
    EXPECT_EQ(f->memid, row.id);
    EXPECT_EQ(f->invkind, row.kind);
    EXPECT_EQ(f->funckind, FUNC_PUREVIRTUAL);
    EXPECT_EQ(f->callconv, CC_STDCALL);
    // oVft is a byte offset; divided by the pointer size it gives the slot, and the 7 slots of
    // IUnknown and IDispatch come first, so Close, row 9, must sit in slot 16.
    EXPECT_EQ(f->oVft / sizeof(void*), 7u + i);
    EXPECT_EQ(f->wFuncFlags, 0);
    EXPECT_EQ(f->cParamsOpt, 0);
    // Every member returns HRESULT; a value travels through the [retval] parameter.
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT);
    // ASSERT here ends this member before the loop below can index past lprgelemdescParam when the
    // counts differ.
    ASSERT_EQ(static_cast<size_t>(f->cParams), row.params.size());
    for (size_t p = 0; p < row.params.size(); ++p) {
      SCOPED_TRACE(testing::Message() << "parameter " << p);
      const ELEMDESC& e = f->lprgelemdescParam[p];
      // A byPointer row expects VT_PTR with the pointee in lptdesc: GetTitle's BSTR* reads as
      // VT_PTR to VT_BSTR.
      if (row.params[p].byPointer) {
        ASSERT_EQ(e.tdesc.vt, VT_PTR);
        EXPECT_EQ(e.tdesc.lptdesc->vt, row.params[p].vt);
      } else {
        EXPECT_EQ(e.tdesc.vt, row.params[p].vt);
      }
      EXPECT_EQ(e.paramdesc.wParamFlags, row.params[p].flags);
    }
    iface->ReleaseFuncDesc(f);

    Bstr name;
    // Starts at 1 so an unwritten value fails the 0 check.
    DWORD helpContext = 1;
    Bstr help;
    // Looked up by DISPID, so a getter and its putter receive the same name and help string, which
    // is why their rows carry equal help.
    ASSERT_EQ(iface->GetDocumentation(row.id, name.put(), help.put(),
                                      &helpContext, nullptr),
              S_OK);
    EXPECT_EQ(name.str(), row.name);
    EXPECT_EQ(help.str(), row.help);
    EXPECT_EQ(helpContext, 0u);
    // Names of a property's getter are reported for its id.
    if (!row.paramNames.empty()) {
      // Room for 8 names; the longest row, Lookup, needs 3.
      BSTR names[8] = {};
      UINT count = 0;
      ASSERT_EQ(iface->GetNames(row.id, names, 8, &count), S_OK);
      std::vector<std::wstring> got;
      for (UINT n = 0; n < count; ++n) {
        got.emplace_back(names[n]);
        // The caller owns each returned BSTR, so each is freed once copied.
        SysFreeString(names[n]);
      }
      // Copies the table's pointers into wstrings so the vectors compare by content, not by
      // address.
      std::vector<std::wstring> want(row.paramNames.begin(), row.paramNames.end());
      EXPECT_EQ(got, want);
    }
  }
}

}  // namespace

// Checks the library's attributes and documentation, then the coclass and the interface it
// implements, then goes from IDictionary's dispatch description to its vtable description and
// hands that to CheckMembers.
void CheckTypeLibrary(ITypeLib* lib) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_LEXORALib));
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->lcid, 0u);
  // Any flag left once the loader's own is masked out fails the check.
  EXPECT_EQ(attr->syskind, SYS_WIN32);
  // The loader adds LIBFLAG_FHASDISKIMAGE to what the library says.
  EXPECT_EQ(attr->wLibFlags & ~LIBFLAG_FHASDISKIMAGE, 0);
  lib->ReleaseTLibAttr(attr);

  Bstr name, help, helpFile;
  DWORD helpContext = 1;
  // Index -1 asks for the library's own documentation rather than a type's.
  ASSERT_EQ(lib->GetDocumentation(-1, name.put(), help.put(), &helpContext,
                                  helpFile.put()),
            S_OK);
  EXPECT_EQ(name.str(), L"LEXORALib");
  EXPECT_EQ(help.str(), L"Lexora 1.0 Type Library");
  EXPECT_EQ(helpContext, 0u);
  EXPECT_EQ(helpFile.get(), nullptr);
  // Two type descriptions: the coclass and IDictionary.
  EXPECT_EQ(lib->GetTypeInfoCount(), 2u);

  // The class: creatable, IDictionary as its one default interface.
  Com<ITypeInfo> coclass;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_Dictionary, coclass.put()), S_OK);
  TYPEATTR* classAttr = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&classAttr), S_OK);
  EXPECT_EQ(classAttr->typekind, TKIND_COCLASS);
  // Exactly FCANCREATE, with no other type flag.
  EXPECT_EQ(classAttr->wTypeFlags, TYPEFLAG_FCANCREATE);
  EXPECT_EQ(classAttr->cImplTypes, 1);
  coclass->ReleaseTypeAttr(classAttr);
  Bstr className;
  EXPECT_EQ(Doc(coclass.get(), MEMBERID_NIL, className.put()), L"Dictionary Class");
  EXPECT_EQ(className.str(), L"Dictionary");
  ExpectNoHelpReference(coclass.get());
  INT implFlags = 0;
  ASSERT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
  // The one implemented interface is the default, with no source or restricted flag.
  EXPECT_EQ(implFlags, IMPLTYPEFLAG_FDEFAULT);
  HREFTYPE ref = 0;
  ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
  Com<ITypeInfo> implemented;
  ASSERT_EQ(coclass->GetRefTypeInfo(ref, implemented.put()), S_OK);
  TYPEATTR* implAttr = nullptr;
  ASSERT_EQ(implemented->GetTypeAttr(&implAttr), S_OK);
  // Follows the reference and identifies the interface by its GUID.
  EXPECT_TRUE(IsEqualGUID(implAttr->guid, IID_IDictionary));
  implemented->ReleaseTypeAttr(implAttr);

  // The interface: its dispatch description, and through it the table of
  // operations.
  Com<ITypeInfo> dispatch;
  // For a dual interface this lookup yields the dispatch description, hence TKIND_DISPATCH.
  ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IDictionary, dispatch.put()), S_OK);
  TYPEATTR* dispAttr = nullptr;
  ASSERT_EQ(dispatch->GetTypeAttr(&dispAttr), S_OK);
  EXPECT_EQ(dispAttr->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(dispAttr->wTypeFlags & TYPEFLAG_FDUAL);
  dispatch->ReleaseTypeAttr(dispAttr);
  HREFTYPE vtable = 0;
  // Index -1 on a dual interface's dispatch description gives the reference to its vtable
  // description, the one holding vtable offsets and HRESULT returns.
  ASSERT_EQ(dispatch->GetRefTypeOfImplType(-1, &vtable), S_OK);
  Com<ITypeInfo> iface;
  ASSERT_EQ(dispatch->GetRefTypeInfo(vtable, iface.put()), S_OK);
  CheckMembers(iface.get());
}

}  // namespace lexora::test

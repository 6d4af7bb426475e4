// IDispatch through the registered type library, as automation hosts call
// it, and the type library as the registry hands it out.
#include <gtest/gtest.h>

#include "tests/windows/win_test_util.h"

namespace lexora::test {
namespace {

class DispatchTest : public LoadedServerTest {
 protected:
  static void TearDownTestSuite() {
    if (module_->loaded()) module_->Unregister();
    LoadedServerTest::TearDownTestSuite();
  }
  void SetUp() override {
    ASSERT_TRUE(module_->loaded());
    ASSERT_EQ(module_->Register(), S_OK);
    ASSERT_EQ(module_->CreateDictionary(dict_.put()), S_OK);
  }

  DISPID IdOf(const wchar_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 12345;
    EXPECT_EQ(dict_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    return id;
  }
  // Calls a member by name with the arguments in their written order.
  HRESULT Call(const wchar_t* name, std::vector<VARIANT> args,
               VARIANT* result = nullptr, WORD flags = DISPATCH_METHOD) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.data(), nullptr,
                         static_cast<UINT>(reversed.size()), 0};
    DISPID named = DISPID_PROPERTYPUT;
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    EXCEPINFO info = {};
    UINT argErr = 0;
    return dict_->Invoke(IdOf(name), IID_NULL, LOCALE_USER_DEFAULT, flags,
                         &params, result, &info, &argErr);
  }
  static VARIANT Str(BSTR s) {
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = s;
    return v;
  }
  static VARIANT Int(LONG n) {
    VARIANT v;
    V_VT(&v) = VT_I4;
    V_I4(&v) = n;
    return v;
  }
  // A text read back through a VT_BYREF|VT_BSTR argument.
  std::wstring Text(const wchar_t* getter) {
    BSTR text = nullptr;
    VARIANT v;
    V_VT(&v) = VT_BYREF | VT_BSTR;
    V_BSTRREF(&v) = &text;
    EXPECT_EQ(Call(getter, {v}), S_OK);
    std::wstring s = text ? std::wstring(text, SysStringLen(text)) : L"(null)";
    SysFreeString(text);
    return s;
  }

  Com<IDictionary> dict_;
};

TEST_F(DispatchTest, TypeInformation) {
  UINT count = 0;
  EXPECT_EQ(dict_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(dict_->GetTypeInfoCount(nullptr), E_POINTER);
  EXPECT_EQ(dict_->GetTypeInfo(0, 0, nullptr), E_POINTER);

  Com<ITypeInfo> info, again;
  ASSERT_EQ(dict_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
  ASSERT_EQ(dict_->GetTypeInfo(5, LOCALE_NEUTRAL, again.put()), S_OK)
      << "the index is not examined";
  EXPECT_EQ(info.get(), again.get()) << "one cached type information";
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, IID_IDictionary));
  info->ReleaseTypeAttr(attr);

  // The library as the registry hands it out.
  Com<ITypeLib> lib;
  UINT index = 0;
  ASSERT_EQ(info->GetContainingTypeLib(lib.put(), &index), S_OK);
  CheckTypeLibrary(lib.get());
}

TEST_F(DispatchTest, GetIDsOfNames) {
  struct Case {
    const wchar_t* name;
    DISPID id;
  } cases[] = {
      {L"SrcLanguageId", 1}, {L"DestLanguageId", 2}, {L"Lookup", 3},
      {L"GetTitle", 4},      {L"GetExplain", 5},     {L"GetPhonetic", 6},
      {L"Open", 7},          {L"Close", 8},
      // Other letter case: resolved by the type information.
      {L"lookup", 3},        {L"CLOSE", 8},          {L"srclanguageid", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    EXPECT_EQ(IdOf(c.name), c.id);
  }

  // Each name on its own; the first unknown one ends the call.
  LPOLESTR two[] = {const_cast<LPOLESTR>(L"Open"), const_cast<LPOLESTR>(L"Close")};
  DISPID ids[3] = {0, 0, 0};
  EXPECT_EQ(dict_->GetIDsOfNames(IID_NULL, two, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 7);
  EXPECT_EQ(ids[1], 8);
  LPOLESTR bad[] = {const_cast<LPOLESTR>(L"Open"), const_cast<LPOLESTR>(L"Nope"),
                    const_cast<LPOLESTR>(L"Close")};
  EXPECT_EQ(dict_->GetIDsOfNames(IID_NULL, bad, 3, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 7);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN) << "names after the first unknown one are not resolved";
  // The IID is not examined.
  EXPECT_EQ(dict_->GetIDsOfNames(IID_IDictionary, two, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[1], 8);
  for (const wchar_t* name : {L"", L"Lookup2", L"Looku", L"bstrWord"}) {
    SCOPED_TRACE(Narrow(name));
    LPOLESTR one[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(dict_->GetIDsOfNames(IID_NULL, one, 1, 0, &id), DISP_E_UNKNOWNNAME);
  }
  EXPECT_EQ(dict_->GetIDsOfNames(IID_NULL, two, 2, 0, nullptr), E_POINTER);
}

TEST_F(DispatchTest, InvokeEveryMember) {
  Bstr path(*dictPath_), hello(L"hello"), running(L"running"), nothing(L"qqqq");
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(Call(L"Open", {Str(path.get())}, &result), S_OK);
  EXPECT_EQ(V_VT(&result), VT_EMPTY);

  ASSERT_EQ(Call(L"Lookup", {Str(hello.get()), Int(0)}), S_OK);
  EXPECT_EQ(Text(L"GetTitle"), L"hello");
  EXPECT_EQ(Text(L"GetPhonetic"), L"he'lou");
  EXPECT_EQ(Text(L"GetExplain"), L"n.greeting...;v.hail;");

  ASSERT_EQ(Call(L"Lookup", {Str(running.get()), Int(1)}), S_OK);
  EXPECT_EQ(Text(L"GetTitle"), L"run");
  EXPECT_EQ(Text(L"GetExplain"), L"v.move fast;");
  // A word not found is a success code too: through IDispatch the host
  // cannot tell it from a found one, only by the texts.
  EXPECT_EQ(Call(L"Lookup", {Str(nothing.get()), Int(1)}), S_OK);
  EXPECT_EQ(Text(L"GetTitle"), L"run");

  // Arguments as a script passes them: converted where they can be.
  VARIANT flagAsText;
  V_VT(&flagAsText) = VT_BSTR;
  Bstr zero(L"0");
  V_BSTR(&flagAsText) = zero.get();
  EXPECT_EQ(Call(L"Lookup", {Str(hello.get()), flagAsText}), S_OK);
  EXPECT_EQ(Text(L"GetTitle"), L"hello");

  // Properties: a getter writes nothing, so the host sees the type's zero.
  for (const wchar_t* property : {L"SrcLanguageId", L"DestLanguageId"}) {
    SCOPED_TRACE(Narrow(property));
    VariantInit(&result);
    EXPECT_EQ(Call(property, {}, &result, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(V_VT(&result), VT_I4);
    EXPECT_EQ(V_I4(&result), 0);
    EXPECT_EQ(Call(property, {Int(2052)}, nullptr, DISPATCH_PROPERTYPUT), S_OK);
  }

  // Neither the IID nor the locale changes the call.
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  EXPECT_EQ(dict_->Invoke(8, IID_IDictionary, LOCALE_NEUTRAL, DISPATCH_METHOD,
                          &none, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(Call(L"Lookup", {Str(hello.get()), Int(0)}), S_OK);
}

TEST_F(DispatchTest, InvokeRefusesWhatScriptsPass) {
  Bstr path(*dictPath_), hello(L"hello");
  ASSERT_EQ(Call(L"Open", {Str(path.get())}), S_OK);
  ASSERT_EQ(Call(L"Lookup", {Str(hello.get()), Int(0)}), S_OK);
  // A script variable passed by reference is a VARIANT*, not a BSTR*.
  VARIANT inner;
  VariantInit(&inner);
  VARIANT byRef;
  V_VT(&byRef) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&byRef) = &inner;
  EXPECT_EQ(Call(L"GetTitle", {byRef}), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Call(L"GetTitle", {}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(L"Lookup", {Str(hello.get())}), DISP_E_BADPARAMCOUNT);
}

}  // namespace
}  // namespace lexora::test

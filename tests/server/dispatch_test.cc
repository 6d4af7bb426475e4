// IDispatch through the registered type library, as automation hosts call
// it, and the type library as the registry hands it out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/server/win_test_util.h"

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

  // Arguments as Invoke takes them: the positional ones in their written
  // order, then the named ones with their DISPIDs.
  struct Args {
    Args() = default;
    Args(std::vector<VARIANT> inOrder,
         std::vector<std::pair<DISPID, VARIANT>> byName = {})
        : positional(std::move(inOrder)), named(std::move(byName)) {}
    std::vector<VARIANT> positional;
    std::vector<std::pair<DISPID, VARIANT>> named;
  };
  HRESULT InvokeArgs(DISPID id, WORD flags, const Args& args, VARIANT* result) {
    // Named arguments come first, then the positional ones, last first.
    std::vector<VARIANT> all;
    std::vector<DISPID> ids;
    for (const auto& [named, value] : args.named) {
      ids.push_back(named);
      all.push_back(value);
    }
    all.insert(all.end(), args.positional.rbegin(), args.positional.rend());
    DISPPARAMS params = {all.data(), ids.empty() ? nullptr : ids.data(),
                         static_cast<UINT>(all.size()),
                         static_cast<UINT>(ids.size())};
    EXCEPINFO info = {};
    UINT argErr = 0;
    HRESULT hr = dict_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags,
                               &params, result, &info, &argErr);
    SysFreeString(out_);  // whatever a by-reference BSTR argument received
    out_ = nullptr;
    return hr;
  }
  static VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
  }
  // Arguments by reference to this test's own variables.
  VARIANT BstrRef() {
    VARIANT v;
    V_VT(&v) = VT_BYREF | VT_BSTR;
    V_BSTRREF(&v) = &out_;
    return v;
  }
  VARIANT LongRef() {
    VARIANT v;
    V_VT(&v) = VT_BYREF | VT_I4;
    V_I4REF(&v) = &number_;
    return v;
  }
  VARIANT VariantRef() {
    VARIANT v;
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = &ref_;
    return v;
  }
  static VARIANT NullVariantRef() {
    VARIANT v;
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = nullptr;
    return v;
  }
  void ExpectReferencesUntouched() {
    EXPECT_EQ(V_VT(&ref_), VT_EMPTY);
    EXPECT_EQ(number_, 7);
  }

  Com<IDictionary> dict_;
  BSTR out_ = nullptr;
  LONG number_ = 7;
  VARIANT ref_ = {};  // VT_EMPTY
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
  // A word not found is a success code too: without a result to take
  // Lookup's value, the host cannot tell it from a found one.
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

// What script hosts pass to the text getters: no argument, the text then
// being the call's value, or a variable by reference (VT_BYREF|VT_VARIANT),
// which takes the text in place of what it held.
TEST_F(DispatchTest, TextGettersAnswerScriptForms) {
  const WORD method = DISPATCH_METHOD;
  const WORD either = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  // The call's value.
  auto value = [&](DISPID getter, WORD flags) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(InvokeArgs(getter, flags, {}, &result), S_OK);
    EXPECT_EQ(V_VT(&result), VT_BSTR);
    std::wstring text = V_VT(&result) == VT_BSTR && V_BSTR(&result) != nullptr
                            ? std::wstring(V_BSTR(&result), SysStringLen(V_BSTR(&result)))
                            : L"(no text)";
    VariantClear(&result);
    return text;
  };
  EXPECT_EQ(value(4, either), L"") << "a new object: an empty text";

  Bstr path(*dictPath_), hello(L"hello"), running(L"running"), nothing(L"qqqq");
  ASSERT_EQ(Call(L"Open", {Str(path.get())}), S_OK);
  ASSERT_EQ(Call(L"Lookup", {Str(hello.get()), Int(0)}), S_OK);

  struct Getter {
    DISPID id;
    const wchar_t* text;
  } getters[] = {{4, L"hello"}, {5, L"n.greeting...;v.hail;"}, {6, L"he'lou"}};
  for (const Getter& g : getters) {
    for (WORD flags : {method, either}) {
      SCOPED_TRACE("DISPID " + std::to_string(g.id) + ", flags " + std::to_string(flags));
      EXPECT_EQ(value(g.id, flags), g.text);

      // A variable by reference, whatever it held; the call's value stays
      // empty, and a call without a result works alike.
      VARIANT held[3];
      V_VT(&held[0]) = VT_EMPTY;
      V_VT(&held[1]) = VT_BSTR;
      V_BSTR(&held[1]) = nullptr;  // a new "stale" each time, freed by the call
      V_VT(&held[2]) = VT_BYREF | VT_I4;
      V_I4REF(&held[2]) = &number_;  // the reference is dropped, not followed
      for (VARIANT& before : held) {
        for (bool withResult : {true, false}) {
          SCOPED_TRACE(std::string("held type ") + std::to_string(V_VT(&before)) +
                       (withResult ? ", with a result" : ", without a result"));
          ref_ = before;
          if (V_VT(&before) == VT_BSTR) V_BSTR(&ref_) = SysAllocString(L"stale");
          VARIANT result;
          VariantInit(&result);
          EXPECT_EQ(InvokeArgs(g.id, flags, {{VariantRef()}},
                               withResult ? &result : nullptr),
                    S_OK);
          EXPECT_EQ(V_VT(&result), VT_EMPTY);
          ASSERT_EQ(V_VT(&ref_), VT_BSTR);
          EXPECT_EQ(std::wstring(V_BSTR(&ref_), SysStringLen(V_BSTR(&ref_))), g.text);
          EXPECT_EQ(number_, 7);
          VariantClear(&ref_);
        }
      }
    }
  }

  // A word not found leaves the texts of the last one found.
  ASSERT_EQ(Call(L"Lookup", {Str(nothing.get()), Int(1)}), S_OK);
  EXPECT_EQ(value(4, either), L"hello");
  ASSERT_EQ(Call(L"Lookup", {Str(running.get()), Int(1)}), S_OK);
  EXPECT_EQ(value(4, method), L"run");
  EXPECT_EQ(value(5, method), L"v.move fast;");
  EXPECT_EQ(value(6, method), L"");

  // A variable that holds no valid type cannot be cleared: it keeps what
  // it held, and the call fails with the reason.
  V_VT(&ref_) = 15;  // a type number that VARIANTs never use
  V_I4(&ref_) = 99;
  EXPECT_EQ(InvokeArgs(4, method, {{VariantRef()}}, nullptr), DISP_E_BADVARTYPE);
  EXPECT_EQ(V_VT(&ref_), 15);
  EXPECT_EQ(V_I4(&ref_), 99);
  V_VT(&ref_) = VT_EMPTY;
}

// Lookup called with a result: VARIANT_TRUE for a word found, VARIANT_FALSE
// for one not found, however the arguments came. The call itself still
// succeeds for both, and the table of operations still answers S_OK and
// S_FALSE.
TEST_F(DispatchTest, LookupAnswersFoundAsItsValue) {
  Bstr path(*dictPath_), hello(L"hello"), running(L"running"), nothing(L"qqqq"),
      blank(L""), zero(L"0");
  auto found = [&](WORD flags, const Args& args) {
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(InvokeArgs(3, flags, args, &result), S_OK);
    EXPECT_EQ(V_VT(&result), VT_BOOL);
    EXPECT_TRUE(V_BOOL(&result) == VARIANT_TRUE || V_BOOL(&result) == VARIANT_FALSE);
    return V_BOOL(&result) == VARIANT_TRUE;
  };
  const WORD method = DISPATCH_METHOD;
  const WORD either = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  EXPECT_FALSE(found(either, {{Str(hello.get()), Int(0)}})) << "nothing open yet";
  ASSERT_EQ(Call(L"Open", {Str(path.get())}), S_OK);

  struct Case {
    const char* what;
    WORD flags;
    Args args;
    bool found;
  };
  V_VT(&ref_) = VT_BSTR;
  V_BSTR(&ref_) = SysAllocString(L"hello");
  const Case cases[] = {
      {"found", either, {{Str(hello.get()), Int(0)}}, true},
      {"found, as a method only", method, {{Str(hello.get()), Int(0)}}, true},
      {"found by its reduced form", either, {{Str(running.get()), Int(1)}}, true},
      {"not found", either, {{Str(nothing.get()), Int(1)}}, false},
      {"the empty word", either, {{Str(blank.get()), Int(0)}}, false},
      {"a flag that finds nothing", either, {{Str(hello.get()), Int(7)}}, false},
      {"flag as text", either, {{Str(hello.get()), Str(zero.get())}}, true},
      {"word in a variable by reference", either, {{VariantRef(), Int(0)}}, true},
      {"named", method, {{}, {{1, Int(0)}, {0, Str(hello.get())}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(found(c.flags, c.args), c.found);
  }
  VariantClear(&ref_);
  EXPECT_EQ(Text(L"GetTitle"), L"hello") << "texts of the last word found";

  EXPECT_EQ(dict_->Lookup(nothing.get(), 1), S_FALSE);
  EXPECT_EQ(dict_->Lookup(hello.get(), 0), S_OK);
}

// The Invoke calls that hosts made before the script forms existed, each
// with the answer it has always had: the type information performs them.
// The result variant starts empty; the variant and the number that by-
// reference arguments point at must come out untouched, whatever the call.
TEST_F(DispatchTest, EarlierFormsKeepTheirAnswers) {
  Bstr path(*dictPath_), hello(L"hello"), nothing(L"qqqq"), zero(L"0"),
      letters(L"x");
  ASSERT_EQ(Call(L"Open", {Str(path.get())}), S_OK);
  ASSERT_EQ(Call(L"Lookup", {Str(hello.get()), Int(0)}), S_OK);

  const WORD method = DISPATCH_METHOD;
  const WORD get = DISPATCH_PROPERTYGET;
  const WORD put = DISPATCH_PROPERTYPUT;
  const WORD either = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  struct Case {
    const char* what;
    WORD flags;
    Args args;
    bool withResult;
    HRESULT hr;
  };
  // Each of GetTitle, GetExplain and GetPhonetic.
  const Case getterCases[] = {
      {"BSTR by reference", method, {{BstrRef()}}, true, S_OK},
      {"BSTR by reference, method or property", either, {{BstrRef()}}, true, S_OK},
      {"BSTR by reference, named", method, {{}, {{0, BstrRef()}}}, true, S_OK},
      {"BSTR by reference, without a result", method, {{BstrRef()}}, false, S_OK},
      {"text by value", method, {{Str(letters.get())}}, true, S_OK},
      {"empty by value", method, {{Empty()}}, true, S_OK},
      {"number by value", method, {{Int(5)}}, true, S_OK},
      {"number by reference", method, {{LongRef()}}, true, DISP_E_TYPEMISMATCH},
      {"no argument, without a result", method, {}, false, DISP_E_BADPARAMCOUNT},
      {"no argument, method or property, without a result", either, {}, false,
       DISP_E_BADPARAMCOUNT},
      {"no argument, as a property", get, {}, true, DISP_E_MEMBERNOTFOUND},
      {"variant by reference, as a property", get, {{VariantRef()}}, true,
       DISP_E_MEMBERNOTFOUND},
      {"variant by reference, named", method, {{}, {{0, VariantRef()}}}, true,
       DISP_E_TYPEMISMATCH},
      {"variant by reference, then a number", method, {{VariantRef(), Int(1)}},
       true, DISP_E_TYPEMISMATCH},
      {"variant by reference, method or property, named", either,
       {{}, {{0, VariantRef()}}}, true, DISP_E_TYPEMISMATCH},
      {"variant by reference to nothing", method, {{NullVariantRef()}}, true,
       DISP_E_TYPEMISMATCH},
      {"as a property put", put, {{}, {{DISPID_PROPERTYPUT, Str(letters.get())}}},
       false, DISP_E_MEMBERNOTFOUND},
  };
  for (DISPID getter : {4, 5, 6}) {
    for (const Case& c : getterCases) {
      SCOPED_TRACE(std::string(c.what) + ", DISPID " + std::to_string(getter));
      VARIANT result;
      VariantInit(&result);
      EXPECT_EQ(InvokeArgs(getter, c.flags, c.args, c.withResult ? &result : nullptr),
                c.hr);
      EXPECT_EQ(V_VT(&result), VT_EMPTY);
      ExpectReferencesUntouched();
    }
  }

  // Lookup, the properties, Close and a member that does not exist.
  struct MemberCase {
    const char* what;
    DISPID id;
    WORD flags;
    Args args;
    bool withResult;
    HRESULT hr;
    VARTYPE resultType;
  };
  const MemberCase memberCases[] = {
      {"Lookup", 3, method, {{Str(hello.get()), Int(0)}}, false, S_OK, VT_EMPTY},
      {"Lookup, flag as text", 3, method, {{Str(hello.get()), Str(zero.get())}},
       false, S_OK, VT_EMPTY},
      {"Lookup, word not found", 3, method, {{Str(nothing.get()), Int(1)}},
       false, S_OK, VT_EMPTY},
      {"Lookup, named", 3, method,
       {{}, {{1, Int(0)}, {0, Str(hello.get())}}}, false, S_OK, VT_EMPTY},
      {"Lookup without its flag", 3, method, {{Str(hello.get())}}, true,
       DISP_E_BADPARAMCOUNT, VT_EMPTY},
      {"Lookup without arguments", 3, either, {}, true, DISP_E_BADPARAMCOUNT,
       VT_EMPTY},
      {"Lookup, flag not a number", 3, method,
       {{Str(hello.get()), Str(letters.get())}}, true, DISP_E_TYPEMISMATCH,
       VT_EMPTY},
      {"Lookup, word by reference to a variant", 3, method,
       {{VariantRef(), Int(0)}}, false, S_OK, VT_EMPTY},
      {"Lookup, one named and its flag missing", 3, method,
       {{}, {{0, Str(hello.get())}}}, true, DISP_E_BADPARAMCOUNT, VT_EMPTY},
      {"Lookup as a property", 3, get, {{Str(hello.get()), Int(0)}}, true,
       DISP_E_MEMBERNOTFOUND, VT_EMPTY},
      {"get SrcLanguageId", 1, get, {}, true, S_OK, VT_I4},
      {"get DestLanguageId, method or property", 2, either, {}, true, S_OK, VT_I4},
      {"put SrcLanguageId", 1, put, {{}, {{DISPID_PROPERTYPUT, Int(2052)}}},
       false, S_OK, VT_EMPTY},
      {"put SrcLanguageId without its named argument", 1, put, {{Int(2052)}},
       false, DISP_E_PARAMNOTFOUND, VT_EMPTY},
      {"no such member", 99, either, {}, true, DISP_E_MEMBERNOTFOUND, VT_EMPTY},
      {"Open as a property", 7, get, {{Str(path.get())}}, true,
       DISP_E_MEMBERNOTFOUND, VT_EMPTY},
      {"Close", 8, method, {}, true, S_OK, VT_EMPTY},
  };
  for (const MemberCase& c : memberCases) {
    SCOPED_TRACE(c.what);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(InvokeArgs(c.id, c.flags, c.args, c.withResult ? &result : nullptr),
              c.hr);
    EXPECT_EQ(V_VT(&result), c.resultType);
    if (c.resultType == VT_I4) {
      EXPECT_EQ(V_I4(&result), 0);
    }
    ExpectReferencesUntouched();
  }

  // Parameters that are no argument list at all.
  VARIANT result;
  VariantInit(&result);
  for (DISPID id : {3, 4, 5, 6}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(dict_->Invoke(id, IID_NULL, 0, either, nullptr, &result, nullptr,
                            nullptr),
              E_INVALIDARG);
    DISPID named = 0;
    DISPPARAMS moreNamedThanArguments = {nullptr, &named, 0, 1};
    EXPECT_EQ(dict_->Invoke(id, IID_NULL, 0, either, &moreNamedThanArguments,
                            &result, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(V_VT(&result), VT_EMPTY);
  }
}

}  // namespace
}  // namespace lexora::test

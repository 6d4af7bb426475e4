// Lexora.DLL loaded directly, as a host that bypasses the registry does:
// the class object, the lock count, object creation, aggregation,
// QueryInterface and every method through the table of operations.
#include <gtest/gtest.h>

#include "tests/server/win_test_util.h"

namespace lexora::test {
namespace {

const Texts kHello{L"hello", L"he'lou", L"n.greeting...;v.hail;"};
const Texts kRun{L"run", L"", L"v.move fast;"};
const Texts kEmpty{};

// A sentinel that no answer of the server holds.
void* const kSentinel = reinterpret_cast<void*>(static_cast<uintptr_t>(0xDEADBEEF));

class ServerTest : public LoadedServerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_->loaded());
    ASSERT_EQ(module_->CanUnloadNow(), S_OK) << "a test left a lock behind";
  }
  void TearDown() override { EXPECT_EQ(module_->CanUnloadNow(), S_OK); }

  static Com<IClassFactory> Factory() {
    Com<IClassFactory> factory;
    EXPECT_EQ(module_->GetClassObject(CLSID_Dictionary, IID_IClassFactory,
                                      factory.put_void()),
              S_OK);
    return factory;
  }
  static Com<IDictionary> OpenDictionary() {
    Com<IDictionary> dict;
    EXPECT_EQ(module_->CreateDictionary(dict.put()), S_OK);
    Bstr path(*dictPath_);
    EXPECT_EQ(dict->Open(path.get()), S_OK);
    return dict;
  }
};

TEST_F(ServerTest, ClassObjectIsCachedAndAnswersOnlyItsInterfaces) {
  Com<IClassFactory> first, second;
  ASSERT_EQ(module_->GetClassObject(CLSID_Dictionary, IID_IClassFactory,
                                    first.put_void()), S_OK);
  ASSERT_EQ(module_->GetClassObject(CLSID_Dictionary, IID_IUnknown,
                                    second.put_void()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(first.get()), static_cast<IUnknown*>(second.get()));

  struct Case {
    const char* what;
    const CLSID* clsid;
    const IID* iid;
    HRESULT hr;
  } cases[] = {
      {"other class", &IID_IDispatch, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {"interface it lacks", &CLSID_Dictionary, &IID_IDispatch, E_NOINTERFACE},
      {"the object's interface", &CLSID_Dictionary, &IID_IDictionary, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* out = kSentinel;
    EXPECT_EQ(module_->GetClassObject(*c.clsid, *c.iid, &out), c.hr);
    EXPECT_EQ(out, nullptr);
  }
  // A missing out pointer is refused before the class is looked at.
  for (const CLSID* clsid : {&CLSID_Dictionary, &IID_IDispatch}) {
    EXPECT_EQ(module_->GetClassObject(*clsid, IID_IClassFactory, nullptr), E_POINTER);
  }

  void* out = kSentinel;
  EXPECT_EQ(first->QueryInterface(IID_IDictionary, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(first->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ServerTest, CanUnloadNowInEveryState) {
  // A client's hold on the class object counts once, however many
  // references it keeps.
  Com<IClassFactory> factory = Factory();
  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE);
  factory->AddRef();
  factory->Release();
  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE);
  factory.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_OK);

  // Server locks.
  factory = Factory();
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE);
  factory = Factory();
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_OK);

  // Living objects, also after the class object was released.
  factory = Factory();
  Com<IDictionary> a, b;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDictionary, a.put_void()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, b.put_void()), S_OK);
  factory.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE);
  a.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE);
  b.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_OK);

  // An unlock without a lock takes nothing away from a living object.
  Com<IDictionary> c;
  ASSERT_EQ(module_->CreateDictionary(c.put()), S_OK);
  factory = Factory();
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE);
  c.reset();
}

TEST_F(ServerTest, CreateInstanceRefusals) {
  Com<IClassFactory> factory = Factory();
  IUnknown* outer = factory.get();  // any IUnknown serves as an outer object
  struct Case {
    const char* what;
    IUnknown* outer;
    const IID* iid;
    HRESULT hr;
  } cases[] = {
      {"aggregated, asked for IDispatch", outer, &IID_IDispatch, CLASS_E_NOAGGREGATION},
      {"aggregated, asked for IDictionary", outer, &IID_IDictionary, CLASS_E_NOAGGREGATION},
      {"plain, interface it lacks", nullptr, &IID_IClassFactory, E_NOINTERFACE},
      {"plain, IPersist", nullptr, &IID_IPersist, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* out = kSentinel;
    EXPECT_EQ(factory->CreateInstance(c.outer, *c.iid, &out), c.hr);
    EXPECT_EQ(out, nullptr);
  }
  // A missing out pointer is refused before the aggregation rule.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDictionary, nullptr), E_POINTER);
  EXPECT_EQ(factory->CreateInstance(outer, IID_IDispatch, nullptr), E_POINTER);
  factory.reset();
  // The refused objects are gone again.
  EXPECT_EQ(module_->CanUnloadNow(), S_OK);
}

TEST_F(ServerTest, QueryInterfaceGivesOnePointer) {
  Com<IDictionary> dict;
  ASSERT_EQ(module_->CreateDictionary(dict.put()), S_OK);
  EXPECT_EQ(RefCount(dict.get()), 1u);
  for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_IDictionary}) {
    void* out = kSentinel;
    ASSERT_EQ(dict->QueryInterface(*iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(dict.get()));
    EXPECT_EQ(RefCount(dict.get()), 2u);
    dict->Release();
  }
  for (const IID* iid : {&IID_IClassFactory, &IID_IPersist, &IID_ITypeInfo}) {
    void* out = kSentinel;
    EXPECT_EQ(dict->QueryInterface(*iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(dict->QueryInterface(IID_IDictionary, nullptr), E_POINTER);
  EXPECT_EQ(dict->AddRef(), 2u);
  EXPECT_EQ(dict->Release(), 1u);
}

// An outer object that counts its references and hands IDictionary (or
// not) to the inner object; it also answers IPersist with itself.
class Outer : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    ++queries;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPersist)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    if (forward && inner) return inner->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }

  LONG refs = 1;
  int queries = 0;
  bool forward = true;
  IUnknown* inner = nullptr;
};

TEST_F(ServerTest, AggregatedObjectDelegatesToItsOuterObject) {
  Outer outer;
  Com<IClassFactory> factory = Factory();
  Com<IUnknown> inner;
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, inner.put_void()), S_OK);
  factory.reset();
  outer.inner = inner.get();
  EXPECT_NE(static_cast<void*>(inner.get()), static_cast<void*>(&outer));
  EXPECT_EQ(outer.refs, 1) << "creation does not touch the outer object";
  EXPECT_EQ(RefCount(inner.get()), 1u);

  // The inner IUnknown answers IUnknown with itself.
  void* self = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IUnknown, &self), S_OK);
  EXPECT_EQ(self, static_cast<void*>(inner.get()));
  EXPECT_EQ(inner->Release(), 1u);
  EXPECT_EQ(inner->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

  // IDictionary from the inner object: its references are the outer's.
  IDictionary* dict = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IDictionary, reinterpret_cast<void**>(&dict)), S_OK);
  EXPECT_EQ(outer.refs, 2);
  EXPECT_EQ(dict->AddRef(), 3u);
  EXPECT_EQ(dict->Release(), 2u);
  EXPECT_EQ(RefCount(inner.get()), 1u);

  // QueryInterface goes to the outer object first.
  void* out = nullptr;
  int queries = outer.queries;
  ASSERT_EQ(dict->QueryInterface(IID_IPersist, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(&outer));
  EXPECT_EQ(outer.queries, queries + 1);
  outer.Release();
  ASSERT_EQ(dict->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(&outer));
  outer.Release();
  ASSERT_EQ(dict->QueryInterface(IID_IDispatch, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(dict));
  dict->Release();

  // When the outer object refuses, the contained object answers for
  // itself, still counting on the outer object.
  outer.forward = false;
  ASSERT_EQ(dict->QueryInterface(IID_IDictionary, &out), S_OK);
  EXPECT_EQ(out, static_cast<void*>(dict));
  EXPECT_EQ(outer.refs, 3);
  dict->Release();
  out = kSentinel;
  EXPECT_EQ(dict->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(dict->QueryInterface(IID_IDictionary, nullptr), E_POINTER);

  // The methods work through the contained object.
  Bstr path(*dictPath_), word(L"hello");
  EXPECT_EQ(dict->Open(path.get()), S_OK);
  EXPECT_EQ(dict->Lookup(word.get(), 0), S_OK);
  EXPECT_EQ(ReadTexts(dict), kHello);

  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE);
  dict->Release();
  EXPECT_EQ(outer.refs, 1);
  EXPECT_EQ(module_->CanUnloadNow(), S_FALSE) << "the inner object lives on";
  inner.reset();
  EXPECT_EQ(module_->CanUnloadNow(), S_OK);
}

TEST_F(ServerTest, MethodsThroughTheTableOfOperations) {
  Com<IDictionary> dict;
  ASSERT_EQ(module_->CreateDictionary(dict.put()), S_OK);
  EXPECT_EQ(ReadTexts(dict.get()), kEmpty);
  Bstr hello(L"hello"), running(L"running"), missing(L"qqqq"), empty(L"");
  EXPECT_EQ(dict->Lookup(hello.get(), 0), S_FALSE) << "nothing open yet";

  // The language properties store nothing and leave the variable alone.
  LONG value = 1234;
  EXPECT_EQ(dict->get_SrcLanguageId(&value), S_OK);
  EXPECT_EQ(value, 1234);
  EXPECT_EQ(dict->put_SrcLanguageId(7), S_OK);
  EXPECT_EQ(dict->get_DestLanguageId(&value), S_OK);
  EXPECT_EQ(value, 1234);
  EXPECT_EQ(dict->put_DestLanguageId(7), S_OK);

  Bstr nowhere(L"C:\\no such folder\\none.dic");
  EXPECT_EQ(dict->Open(nowhere.get()), S_FALSE);
  Bstr path(*dictPath_);
  ASSERT_EQ(dict->Open(path.get()), S_OK);

  struct Case {
    BSTR word;
    LONG flag;
    HRESULT hr;
    Texts texts;  // what the host reads afterwards
  } cases[] = {
      {hello.get(), 0, S_OK, kHello},
      {running.get(), 1, S_OK, kRun},      // reduced to "run"
      {missing.get(), 1, S_FALSE, kRun},   // texts of the last success stay
      {empty.get(), 0, S_FALSE, kRun},
      {nullptr, 0, S_FALSE, kRun},
      {hello.get(), 3, S_FALSE, kRun},     // no such comparison mode
      {hello.get(), 2, S_OK, kHello},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.word ? Narrow(c.word) : "(null)")
                                    << " flag " << c.flag);
    EXPECT_EQ(dict->Lookup(c.word, c.flag), c.hr);
    EXPECT_EQ(ReadTexts(dict.get()), c.texts);
  }

  // A text is a new BSTR each time; the caller's old one is not freed.
  BSTR first = nullptr, second = nullptr;
  ASSERT_EQ(dict->GetTitle(&first), S_OK);
  second = first;
  ASSERT_EQ(dict->GetTitle(&second), S_OK);
  EXPECT_NE(first, second);
  SysFreeString(first);
  SysFreeString(second);

  // Two opens need two closes.
  ASSERT_EQ(dict->Open(path.get()), S_OK);
  EXPECT_EQ(dict->Close(), S_OK);
  EXPECT_EQ(dict->Lookup(hello.get(), 0), S_OK);
  EXPECT_EQ(dict->Close(), S_OK);
  EXPECT_EQ(dict->Lookup(hello.get(), 0), S_FALSE);
  EXPECT_EQ(dict->Close(), S_OK);
  EXPECT_EQ(dict->Lookup(hello.get(), 0), S_FALSE);
}

TEST_F(ServerTest, OpenWithoutPathUsesTheDictionaryBesideTheModule) {
  // A copy of the module in its own folder: the default file is looked
  // for beside the module, not beside the program.
  TempDir dir;
  std::wstring folder = Widen(dir.path()) + L"\\";
  CopyInto(ServerPath(), folder + L"Lexora.DLL");
  ServerModule copy(folder + L"Lexora.DLL");
  ASSERT_TRUE(copy.loaded());
  ASSERT_NE(copy.handle(), module_->handle());
  {
    Com<IDictionary> dict;
    ASSERT_EQ(copy.CreateDictionary(dict.put()), S_OK);
    EXPECT_EQ(dict->Open(nullptr), S_FALSE) << "no dmlex.dic there yet";
    WriteFixture(dir, "dmlex.dic");
    ASSERT_EQ(dict->Open(nullptr), S_OK);
    Bstr hello(L"hello");
    EXPECT_EQ(dict->Lookup(hello.get(), 0), S_OK);
    EXPECT_EQ(ReadTexts(dict.get()), kHello);
  }
  EXPECT_EQ(copy.CanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace lexora::test

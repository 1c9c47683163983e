#include "platform/com/com.h"

#include <thread>

#include "gtest/gtest.h"
#include "platform/com/variant.h"

namespace {

constexpr CLSID kThingClass = {
    0x3F6B1C2A, 0x1D2E, 0x4F50, {0x8A, 0x9B, 0xAC, 0xBD, 0xCE, 0xDF, 0x01, 0x23}};
constexpr IID IID_IThing = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

struct IThing : IUnknown {
  virtual int Value() = 0;
};

// Counts live objects so that tests see every reference released.
int g_live = 0;

class Thing final : public IThing {
 public:
  Thing() { ++g_live; }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IThing) {
      *object = static_cast<IThing*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return count_.Add(); }
  ULONG Release() override {
    ULONG left = count_.Drop();
    if (left == 0) delete this;
    return left;
  }
  int Value() override { return 42; }

 private:
  ~Thing() { --g_live; }
  ComRefCount count_;
};

class ThingFactory : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return count_.Add(); }
  ULONG Release() override { return count_.Drop(); }  // lives on the stack
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* thing = new Thing;
    HRESULT result = thing->QueryInterface(iid, object);
    thing->Release();
    return result;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
  ULONG References() const { return count_.Count(); }

 private:
  ComRefCount count_;
};

TEST(ComTest, GuidText) {
  EXPECT_EQ("{3F6B1C2A-1D2E-4F50-8A9B-ACBDCEDF0123}", StringFromGUID(kThingClass));
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"{3F6B1C2A-1D2E-4F50-8A9B-ACBDCEDF0123}", true},
      {"{3f6b1c2a-1d2e-4f50-8a9b-acbdcedf0123}", true},
      {"3F6B1C2A-1D2E-4F50-8A9B-ACBDCEDF0123", true},
      {"{3F6B1C2A-1D2E-4F50-8A9B-ACBDCEDF012}", false},
      {"{3F6B1C2A-1D2E-4F50-8A9BXACBDCEDF0123}", false},
      {"{3F6B1C2A-1D2E-4F50-8A9B-ACBDCEDF012G}", false},
      {"", false},
  };
  for (const Case& c : cases) {
    GUID guid = IID_IUnknown;
    EXPECT_EQ(c.ok, GUIDFromString(c.text, &guid)) << c.text;
    EXPECT_EQ(c.ok ? kThingClass : IID_IUnknown, guid) << c.text;
  }
}

TEST(ComTest, ClassObjectsCreateInstances) {
  ThingFactory factory;
  ComPtr<IThing> thing;
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            CoCreateInstance(kThingClass, nullptr, CLSCTX_ALL, IID_IThing, thing.ReceiveVoid()));
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, CoRegisterClassObject(kThingClass, &factory, CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie));
  EXPECT_EQ(E_INVALIDARG, CoRegisterClassObject(kThingClass, &factory, CLSCTX_INPROC_SERVER,
                                                REGCLS_MULTIPLEUSE, &cookie));
  ASSERT_EQ(S_OK,
            CoCreateInstance(kThingClass, nullptr, CLSCTX_ALL, IID_IThing, thing.ReceiveVoid()));
  EXPECT_EQ(42, thing->Value());
  EXPECT_EQ(1, g_live);
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(kThingClass, nullptr, CLSCTX_ALL, IID_IClassFactory,
                                            unknown.ReceiveVoid()));
  EXPECT_FALSE(unknown);
  EXPECT_EQ(1, g_live);  // the failed query left nothing behind
  EXPECT_EQ(CLASS_E_NOAGGREGATION, CoCreateInstance(kThingClass, thing.get(), CLSCTX_ALL,
                                                    IID_IThing, unknown.ReceiveVoid()));
  thing.Reset();
  EXPECT_EQ(0, g_live);
  EXPECT_EQ(2u, factory.References());  // the table's reference
  EXPECT_EQ(S_OK, CoRevokeClassObject(cookie));
  EXPECT_EQ(1u, factory.References());
  EXPECT_EQ(E_INVALIDARG, CoRevokeClassObject(cookie));
}

TEST(ComTest, ApartmentsCountPerThread) {
  EXPECT_FALSE(IsComInitialized());
  EXPECT_EQ(S_OK, CoInitialize(nullptr));
  EXPECT_EQ(S_FALSE, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  std::thread other([]() { EXPECT_FALSE(IsComInitialized()); });
  other.join();
  CoUninitialize();
  EXPECT_TRUE(IsComInitialized());
  CoUninitialize();
  EXPECT_FALSE(IsComInitialized());
}

TEST(ComTest, VariantConversionsFollowReferences) {
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = "res://band.so/view.htm";
  VARIANT by_ref;
  by_ref.vt = VT_BYREF | VT_VARIANT;
  by_ref.pvarVal = &text;
  VARIANT out;
  ASSERT_EQ(S_OK, VariantChangeType(&out, &by_ref, 0, VT_BSTR));
  EXPECT_EQ(VT_BSTR, out.vt);
  EXPECT_EQ("res://band.so/view.htm", out.bstrVal);

  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT flag;
  flag.vt = VT_BYREF | VT_BOOL;
  flag.pboolVal = &cancel;
  *flag.pboolVal = VARIANT_TRUE;  // how an event handler cancels
  EXPECT_EQ(VARIANT_TRUE, cancel);

  struct Case {
    VARTYPE from;
    LONG number;
    const char* text;
    VARTYPE to;
    HRESULT result;
    const char* expected;  // as text
  } cases[] = {
      {VT_I4, 17, "", VT_BSTR, S_OK, "17"},
      {VT_BOOL, VARIANT_TRUE, "", VT_BSTR, S_OK, "True"},
      {VT_BSTR, 0, "-5", VT_I4, S_OK, "-5"},
      {VT_BSTR, 0, "5x", VT_I4, DISP_E_TYPEMISMATCH, ""},
      {VT_I4, 3, "", VT_BOOL, S_OK, "True"},
      {VT_EMPTY, 0, "", VT_I4, S_OK, "0"},
      {VT_BSTR, 0, "x", VT_BOOL, DISP_E_TYPEMISMATCH, ""},
  };
  for (const Case& c : cases) {
    VARIANT in;
    in.vt = c.from;
    if (c.from == VT_BOOL) {
      in.boolVal = static_cast<VARIANT_BOOL>(c.number);
    } else {
      in.lVal = c.number;
    }
    in.bstrVal = c.text;
    VARIANT result;
    EXPECT_EQ(c.result, VariantChangeType(&result, &in, 0, c.to)) << c.expected;
    if (c.result != S_OK) continue;
    VARIANT as_text;
    ASSERT_EQ(S_OK, VariantChangeType(&as_text, &result, 0, VT_BSTR));
    EXPECT_EQ(c.expected, as_text.bstrVal);
  }
}

TEST(ComTest, VariantClearAndCopyCountReferences) {
  auto* thing = new Thing;
  VARIANT held;
  held.vt = VT_UNKNOWN;
  held.punkVal = thing;  // takes the creator's reference
  VARIANT copy;
  ASSERT_EQ(S_OK, VariantCopy(&copy, &held));
  VariantClear(&held);
  EXPECT_EQ(1, g_live);
  EXPECT_EQ(VT_EMPTY, held.vt);
  VariantClear(&copy);
  EXPECT_EQ(0, g_live);
}

}  // namespace

#include "platform/com/com.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/base/ascii.h"

bool operator<(const GUID& a, const GUID& b) {
  return std::tie(a.Data1, a.Data2, a.Data3) < std::tie(b.Data1, b.Data2, b.Data3) ||
         (std::tie(a.Data1, a.Data2, a.Data3) == std::tie(b.Data1, b.Data2, b.Data3) &&
          std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) < 0);
}

std::string StringFromGUID(const GUID& guid) {
  char text[39];
  std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

bool GUIDFromString(const std::string& text, GUID* guid) {
  std::string body = text;
  if (body.size() == 38 && body.front() == '{' && body.back() == '}') {
    body = body.substr(1, 36);
  }
  if (body.size() != 36 || guid == nullptr) return false;
  // 32 hex digits with '-' after the 8th, 12th, 16th and 20th.
  BYTE bytes[16];
  size_t at = 0;
  for (int i = 0; i < 16; ++i) {
    if (at == 8 || at == 13 || at == 18 || at == 23) {
      if (body[at] != '-') return false;
      ++at;
    }
    int high = AsciiHexValue(body[at]);
    int low = AsciiHexValue(body[at + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<BYTE>(high * 16 + low);
    at += 2;
  }
  GUID parsed;
  parsed.Data1 =
      (DWORD{bytes[0]} << 24) | (DWORD{bytes[1]} << 16) | (DWORD{bytes[2]} << 8) | DWORD{bytes[3]};
  parsed.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  parsed.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  std::memcpy(parsed.Data4, bytes + 8, 8);
  *guid = parsed;
  return true;
}

namespace {

thread_local int g_apartment_count = 0;  // this thread's CoInitializeEx successes

struct ClassTable {
  std::mutex lock;  // guards every field
  struct Entry {
    CLSID clsid;
    IUnknown* object;
  };
  std::map<DWORD, Entry> entries;  // by cookie
  DWORD next_cookie = 1;
};

ClassTable& Classes() {
  static auto* table = new ClassTable;
  return *table;
}

}  // namespace

HRESULT CoInitializeEx(void* reserved, DWORD flags) {
  return g_apartment_count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (g_apartment_count > 0) --g_apartment_count;
}

bool IsComInitialized() { return g_apartment_count > 0; }

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* class_object, DWORD context, DWORD flags,
                              DWORD* cookie) {
  if (class_object == nullptr || cookie == nullptr) return E_INVALIDARG;
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> guard(table.lock);
  for (const auto& [id, entry] : table.entries) {
    if (entry.clsid == clsid) return E_INVALIDARG;
  }
  class_object->AddRef();
  *cookie = table.next_cookie++;
  table.entries[*cookie] = ClassTable::Entry{clsid, class_object};
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.entries.find(cookie);
    if (found == table.entries.end()) return E_INVALIDARG;
    object = found->second.object;
    table.entries.erase(found);
  }
  object->Release();  // outside the lock: it may run a destructor
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* server_info, REFIID iid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ComPtr<IUnknown> found;
  {
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const auto& [id, entry] : table.entries) {
      if (entry.clsid == clsid) found = ComPtr<IUnknown>(entry.object);
    }
  }
  if (!found) return REGDB_E_CLASSNOTREG;
  return found->QueryInterface(iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  HRESULT result =
      CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.ReceiveVoid());
  if (FAILED(result)) return result;
  return factory->CreateInstance(outer, iid, object);
}

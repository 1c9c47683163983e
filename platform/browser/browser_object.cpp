// The headless browser's COM faces, properties and lifetime; navigation,
// frames and pictures are in browser_navigation.cpp.
#include "platform/browser/browser_object.h"

#include <algorithm>

#include "platform/browser/browser_url.h"

namespace {

// The frames' browsers as a container's embedded objects, fixed when the
// enumeration is made.
class FrameEnumerator final : public SingleInterfaceObject<IEnumUnknown, IID_IEnumUnknown> {
 public:
  explicit FrameEnumerator(std::vector<ComPtr<IUnknown>> objects) : objects_(std::move(objects)) {}

  HRESULT Next(ULONG count, IUnknown** objects, ULONG* fetched) override {
    if (objects == nullptr || (fetched == nullptr && count != 1)) return E_POINTER;
    ULONG given = 0;
    for (; given < count && next_ < objects_.size(); ++given, ++next_) {
      objects[given] = objects_[next_].get();
      objects[given]->AddRef();
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    size_t left = objects_.size() - next_;
    next_ += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  ~FrameEnumerator() = default;

  std::vector<ComPtr<IUnknown>> objects_;
  size_t next_ = 0;
};

bool CanonicalClassId(const VARIANT* clsid, std::string* text) {
  VARIANT value;
  GUID guid;
  if (clsid == nullptr || FAILED(VariantChangeType(&value, clsid, 0, VT_BSTR)) ||
      !GUIDFromString(value.bstrVal, &guid)) {
    return false;
  }
  *text = StringFromGUID(guid);
  return true;
}

}  // namespace

ComPtr<HeadlessBrowser> HeadlessBrowser::Create(const HeadlessBrowserOptions& options) {
  auto* browser = new BrowserObject(options);
  ComPtr<HeadlessBrowser> held;
  *held.Receive() = browser;  // takes over the creation reference
  if (!browser->Open()) held.Reset();
  return held;
}

BrowserObject::BrowserObject(const HeadlessBrowserOptions& options) : options_(options) {}

BrowserObject::BrowserObject(BrowserObject* parent, html::Node* element)
    : parent_(parent), frame_element_(element) {
  windows_.document = CreateFrameDocumentWindow(parent->windows_.document, this);
}

BrowserObject::~BrowserObject() = default;

bool BrowserObject::Open() {
  windows_ = CreateBrowserWindows(options_.client_width, options_.client_height, this);
  return windows_.document != nullptr;
}

ULONG BrowserObject::Release() {
  ULONG left = refs_.Drop();
  if (left == 0) {
    Close();
    delete this;
  }
  return left;
}

BrowserObject* BrowserObject::Top() {
  BrowserObject* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  return top;
}

HRESULT BrowserObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWebBrowser2 ||
      iid == IID_IWebBrowserApp) {
    *object = static_cast<IWebBrowser2*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else if (iid == IID_IServiceProvider) {
    *object = static_cast<IServiceProvider*>(this);
  } else if (iid == IID_IOleContainer) {
    *object = static_cast<IOleContainer*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT BrowserObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT BrowserObject::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                              UINT*) {
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT BrowserObject::Navigate2(const VARIANT* url, const VARIANT*, const VARIANT*, const VARIANT*,
                                 const VARIANT*) {
  if (!Usable()) return E_FAIL;
  VARIANT text;
  if (url == nullptr || FAILED(VariantChangeType(&text, url, 0, VT_BSTR))) return E_INVALIDARG;
  StartNavigation(ResolveBrowserUrl(location_, text.bstrVal), Kind::kNew, -1);
  return S_OK;
}

HRESULT BrowserObject::GoBack() {
  if (!Usable() || parent_ != nullptr || history_index_ <= 0) return E_FAIL;
  StartNavigation(history_[history_index_ - 1], Kind::kBack, history_index_ - 1);
  return S_OK;
}

HRESULT BrowserObject::GoHome() {
  if (!Usable()) return E_FAIL;
  StartNavigation(ResolveBrowserUrl("", Top()->options_.home_url), Kind::kNew, -1);
  return S_OK;
}

HRESULT BrowserObject::Quit() {
  if (parent_ != nullptr) return Top()->Quit();
  if (!Usable()) return S_OK;
  ComPtr<BrowserObject> keep(this);
  DISPPARAMS none;
  events_.Fire(DISPID_ONQUIT, &none);
  quit_ = true;
  Close();
  return S_OK;
}

HRESULT BrowserObject::get_LocationURL(BSTR* url) {
  if (url == nullptr) return E_POINTER;
  if (!Usable()) return E_FAIL;
  *url = location_;
  return S_OK;
}

HRESULT BrowserObject::get_LocationName(BSTR* name) {
  if (name == nullptr) return E_POINTER;
  if (!Usable()) return E_FAIL;
  *name = LocationName();
  return S_OK;
}

std::string BrowserObject::LocationName() const {
  std::string title = document_ != nullptr ? document_->Title() : "";
  return title.empty() ? location_ : title;
}

HRESULT BrowserObject::get_ReadyState(READYSTATE* state) {
  if (state == nullptr) return E_POINTER;
  if (!Usable()) return E_FAIL;
  *state = ready_state_;
  return S_OK;
}

HRESULT BrowserObject::get_Document(html::Document** document) {
  if (document == nullptr) return E_POINTER;
  *document = Usable() ? document_ : nullptr;
  return *document != nullptr ? S_OK : S_FALSE;
}

HRESULT BrowserObject::get_HWND(SHANDLE_PTR* window) {
  if (window == nullptr) return E_POINTER;
  HWND frame = Usable() ? Top()->windows_.frame : nullptr;
  *window = reinterpret_cast<SHANDLE_PTR>(frame);
  return frame != nullptr ? S_OK : E_FAIL;
}

HRESULT BrowserObject::ShowBrowserBar(const VARIANT* clsid, const VARIANT* show, const VARIANT*) {
  if (!Usable()) return E_FAIL;
  std::string id;
  if (!CanonicalClassId(clsid, &id)) return E_INVALIDARG;
  VARIANT shown;
  bool visible = true;  // no flag shows the bar, as the browser does
  if (show != nullptr && show->vt != VT_EMPTY) {
    if (FAILED(VariantChangeType(&shown, show, 0, VT_BOOL))) return E_INVALIDARG;
    visible = shown.boolVal != VARIANT_FALSE;
  }
  BrowserObject* top = Top();
  top->browser_bars_[id] = visible;
  if (top->options_.on_browser_bar) top->options_.on_browser_bar(id, visible);
  return S_OK;
}

bool BrowserObject::IsBrowserBarShown(const std::string& clsid) {
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = clsid;
  std::string id;
  if (!CanonicalClassId(&text, &id)) return false;
  auto found = Top()->browser_bars_.find(id);
  return found != Top()->browser_bars_.end() && found->second;
}

void BrowserObject::SetClientSize(int width, int height) {
  BrowserObject* top = Top();
  top->options_.client_width = width;
  top->options_.client_height = height;
  ResizeBrowserWindows(top->windows_, width, height);
}

HRESULT BrowserObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
  *point = &events_;
  events_.AddRef();
  return S_OK;
}

HRESULT BrowserObject::QueryService(const GUID& service, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (service != SID_SWebBrowserApp) return E_NOINTERFACE;
  return Top()->QueryInterface(iid, object);
}

HRESULT BrowserObject::EnumObjects(DWORD, IEnumUnknown** enumerator) {
  if (enumerator == nullptr) return E_POINTER;
  std::vector<ComPtr<IUnknown>> objects;
  for (const ComPtr<BrowserObject>& frame : frames_) {
    objects.emplace_back(static_cast<IWebBrowser2*>(frame.get()));
  }
  *enumerator = new FrameEnumerator(std::move(objects));
  return S_OK;
}

void BrowserObject::Fire(DISPID id, DISPPARAMS* params) {
  // The chain is fixed first: a handler may detach this frame.
  std::vector<ComPtr<BrowserObject>> chain;
  for (BrowserObject* browser = this; browser != nullptr; browser = browser->parent_) {
    chain.emplace_back(browser);
  }
  for (const ComPtr<BrowserObject>& browser : chain) {
    if (!browser->quit_) browser->events_.Fire(id, params);
  }
}

void BrowserObject::UpdateWindowTitle() {
  if (parent_ == nullptr && windows_.frame != nullptr) {
    SetWindowTextA(windows_.frame, LocationName().c_str());
  }
}

void BrowserObject::Close() {
  StopLoading();
  for (std::unique_ptr<LoadJob>& job : stopped_) job->thread.join();
  stopped_.clear();
  DetachFrames();
  if (document_ != nullptr) document_->SetHost(nullptr);
  if (parent_ == nullptr) {
    DestroyBrowserWindows(&windows_);
  } else if (windows_.document != nullptr) {
    DestroyWindow(windows_.document);
    windows_.document = nullptr;
  }
}

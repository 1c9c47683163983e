#include "platform/urlmon/url_moniker.h"

namespace {

class UrlMoniker final : public SingleInterfaceObject<IMoniker, IID_IMoniker> {
 public:
  explicit UrlMoniker(std::string url) : url_(std::move(url)) {}

  HRESULT GetDisplayName(void* bind_context, IMoniker* left, std::string* name) override {
    if (name == nullptr) return E_POINTER;
    if (bind_context != nullptr || left != nullptr) return E_INVALIDARG;
    *name = url_;
    return S_OK;
  }

 private:
  ~UrlMoniker() = default;

  const std::string url_;
};

}  // namespace

HRESULT CreateURLMoniker(IMoniker* context, const char* url, IMoniker** moniker) {
  if (moniker == nullptr) return E_POINTER;
  *moniker = nullptr;
  if (url == nullptr) return E_INVALIDARG;
  if (context != nullptr) return E_NOTIMPL;
  *moniker = new UrlMoniker(url);
  return S_OK;
}

#include "tools/page_browser.h"

#include <curl/curl.h>

#include "engine/http/user_agent.h"
#include "platform/html/charset.h"

namespace {

constexpr size_t kMaxPageBytes = 16u << 20;
constexpr long kMaxRedirects = 5;

struct Body {
  std::string bytes;
  bool too_large = false;
};

size_t AppendBody(char* data, size_t size, size_t count, void* context) {
  auto* body = static_cast<Body*>(context);
  const size_t length = size * count;
  if (body->bytes.size() + length > kMaxPageBytes) {
    body->too_large = true;
    return 0;  // ends the transfer
  }
  body->bytes.append(data, length);
  return length;
}

}  // namespace

PageBrowser::PageBrowser() : document_(std::make_unique<html::Document>()) {}

PageBrowser::~PageBrowser() = default;

bool PageBrowser::Fetch(const std::string& url, long timeout_ms, std::string* error) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    *error = "the HTTP library cannot start";
    return false;
  }
  Body body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms > 0 ? timeout_ms : 0L);
  // The crawler's own line, as a header: it holds its name already.
  curl_slist* agent = curl_slist_append(nullptr, UserAgentLine(GetOsClass()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, agent);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* effective_url = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective_url);
  char* content_type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
  const std::string location = effective_url != nullptr ? effective_url : url;
  const std::string charset = content_type != nullptr ? CharsetFromContentType(content_type) : "";
  curl_easy_cleanup(curl);
  curl_slist_free_all(agent);
  if (body.too_large) {
    *error = "the page is larger than 16 MiB";
    return false;
  }
  if (result != CURLE_OK) {
    *error = curl_easy_strerror(result);
    return false;
  }
  if (status < 200 || status > 299) {
    *error = "HTTP " + std::to_string(status);
    return false;
  }
  Show(location, DecodeHtmlBytes(body.bytes, charset));
  return true;
}

void PageBrowser::Show(const std::string& url, const std::string& html) {
  url_ = url;
  document_ = std::make_unique<html::Document>(url);
  document_->Load(html);
}

HRESULT PageBrowser::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IWebBrowser2) {
    *object = static_cast<IWebBrowser2*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT PageBrowser::GetTypeInfoCount(UINT* count) {
  if (count != nullptr) *count = 0;
  return S_OK;
}

HRESULT PageBrowser::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT PageBrowser::Navigate2(const VARIANT*, const VARIANT*, const VARIANT*, const VARIANT*,
                               const VARIANT*) {
  return E_NOTIMPL;
}

HRESULT PageBrowser::get_LocationURL(BSTR* url) {
  *url = url_;
  return S_OK;
}

HRESULT PageBrowser::get_LocationName(BSTR* name) {
  const std::string title = document_->Title();
  *name = title.empty() ? url_ : title;
  return S_OK;
}

HRESULT PageBrowser::get_ReadyState(READYSTATE* state) {
  *state = url_.empty() ? READYSTATE_UNINITIALIZED : READYSTATE_COMPLETE;
  return S_OK;
}

HRESULT PageBrowser::get_Document(html::Document** document) {
  *document = url_.empty() ? nullptr : document_.get();
  return url_.empty() ? S_FALSE : S_OK;
}

HRESULT PageBrowser::get_HWND(SHANDLE_PTR* window) {
  *window = 0;
  return S_OK;
}

HRESULT PageBrowser::ShowBrowserBar(const VARIANT*, const VARIANT*, const VARIANT*) {
  return E_NOTIMPL;
}

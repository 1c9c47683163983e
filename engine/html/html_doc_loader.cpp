#include "engine/html/html_doc_loader.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/base/kernel.h"
#include "platform/com/com.h"
#include "platform/html/charset.h"
#include "platform/win/message_pump.h"

CHtmlDocLoader::CHtmlDocLoader(std::unique_ptr<html::Document> document, Waiter waiter)
    : document_(std::move(document)), waiter_(std::move(waiter)) {
  com_initialised_ = SUCCEEDED(CoInitialize(nullptr));
  if (!document_ || !com_initialised_) return;
  document_->SetHost(this);
  document_->OnAmbientPropertyChange(html::kDispidAmbientUserMode);
  document_->OnAmbientPropertyChange(html::kDispidAmbientDlControl);
  advised_ = true;
}

CHtmlDocLoader::~CHtmlDocLoader() {
  if (document_ && advised_) document_->SetHost(nullptr);
}

bool CHtmlDocLoader::Load(const char* html) {
  if (!document_ || html == nullptr) return false;
  std::string text = DecodeHtmlBytes(std::string_view(html, std::strlen(html)), "");
  ready_state_ = html::kReadyStateUninitialized;
  if (!document_->Load(text)) return false;
  int passes = 0;
  while (ready_state_ != html::kReadyStateComplete) {
    if (passes > kInteractivePasses && ready_state_ == html::kReadyStateInteractive) break;
    if (passes >= kMaxPasses) return false;
    if (waiter_.pump_messages) waiter_.pump_messages();
    if (waiter_.sleep) waiter_.sleep(10);
    ++passes;
  }
  return true;
}

html::Document* CHtmlDocLoader::GetDocument() { return document_.get(); }

void CHtmlDocLoader::Destroy() {
  if (document_ && advised_) document_->SetHost(nullptr);
  advised_ = false;
  document_.reset();
  if (com_initialised_) CoUninitialize();
  com_initialised_ = false;
  delete this;
}

bool CHtmlDocLoader::GetAmbientProperty(int dispid, int32_t* value) {
  if (dispid == html::kDispidAmbientDlControl) {
    *value = kOffscreenDownloadControl;
    return true;
  }
  if (dispid == html::kDispidAmbientUserMode) {
    *value = 0;
    return true;
  }
  return false;
}

void CHtmlDocLoader::OnPropertyChanged(int dispid) {
  if (dispid == html::kDispidReadyState) ready_state_ = document_->ready_state();
}

CHtmlDocLoader* CreateHtmlDocLoader() {
  auto document = std::make_unique<html::Document>("about:blank");
  CHtmlDocLoader* loader = new (std::nothrow) CHtmlDocLoader(
      std::move(document), {[] { PumpPendingMessages(); }, [](DWORD ms) { Sleep(ms); }});
  if (loader != nullptr && !loader->initialised()) {
    loader->Destroy();
    return nullptr;
  }
  return loader;
}

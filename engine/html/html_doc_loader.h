#ifndef SNAPVINE_ENGINE_HTML_HTML_DOC_LOADER_H_
#define SNAPVINE_ENGINE_HTML_HTML_DOC_LOADER_H_

// The off-screen document loader: it hosts a document that is not shown,
// forbids it scripts, plug-ins, frames, pictures and the network, loads a
// downloaded page's text into it and waits until the document is ready, so
// that the page parser can read its object model. One loader lives in each
// page parser and serves every page that parser parses.
//
// Threads: a loader belongs to the thread that made it; Load is called there,
// and dispatches that thread's waiting messages while it waits.

#include <functional>
#include <memory>

#include "platform/base/types.h"
#include "platform/html/document.h"

// The download-control flags the loader answers for its document: no
// scripts, Java or ActiveX controls (neither run nor downloaded), download
// only, no frames, behaviours or client pull, no meta charset, offline and
// silent; pictures are not downloaded.
constexpr int32_t kOffscreenDownloadControl = 0x70019F80;

class CHtmlDocLoader : private html::DocumentHost {
 public:
  // How Load waits between two looks at the ready state.
  struct Waiter {
    std::function<void()> pump_messages;  // dispatches the thread's waiting messages
    std::function<void(DWORD)> sleep;     // sleeps that many milliseconds
  };

  // The passes of 10 ms after which Load gives up on a document that is
  // still not interactive.
  static constexpr int kMaxPasses = 1000;
  // The passes after which an interactive (but not complete) document is
  // taken as it is.
  static constexpr int kInteractivePasses = 100;

  // Joins the calling thread's COM apartment, hosts `document` (tests give
  // one that scripts its ready states) and announces the ambient properties
  // to it. Usable only when initialised(). CreateHtmlDocLoader is the usual
  // way in.
  CHtmlDocLoader(std::unique_ptr<html::Document> document, Waiter waiter);
  bool initialised() const { return com_initialised_ && advised_; }

  // Loads NUL-terminated page text (bytes as downloaded: decoded to UTF-8 by
  // byte-order mark, a meta charset, else windows-1252). The document is
  // emptied first, so a failed load never leaves the previous page behind.
  // Waits until the document is complete, or interactive after just over
  // kInteractivePasses passes, dispatching messages and sleeping 10 ms per
  // pass. False when the document refused the text or was still not
  // interactive after kMaxPasses passes.
  virtual bool Load(const char* html);
  // The document, for reading; owned by the loader.
  virtual html::Document* GetDocument();
  // Ends the hosting, leaves the apartment when this loader joined it, and
  // deletes the loader.
  virtual void Destroy();

  // The ready state last reported by the document.
  int ready_state() const { return ready_state_; }

 protected:
  ~CHtmlDocLoader() override;

 private:
  // DocumentHost.
  bool GetAmbientProperty(int dispid, int32_t* value) override;
  void OnPropertyChanged(int dispid) override;

  std::unique_ptr<html::Document> document_;
  bool advised_ = false;
  bool com_initialised_ = false;
  int ready_state_ = html::kReadyStateUninitialized;
  Waiter waiter_;
};

// A loader hosting a fresh document at "about:blank" that waits by
// dispatching the thread's waiting messages and sleeping (the document
// completes within Load, so the wait never runs); null when it cannot be
// made.
CHtmlDocLoader* CreateHtmlDocLoader();

// Destroys a loader held in a std::unique_ptr.
struct HtmlDocLoaderDestroyer {
  void operator()(CHtmlDocLoader* loader) const { loader->Destroy(); }
};

#endif  // SNAPVINE_ENGINE_HTML_HTML_DOC_LOADER_H_

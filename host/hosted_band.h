#ifndef SNAPVINE_HOST_HOSTED_BAND_H_
#define SNAPVINE_HOST_HOSTED_BAND_H_

// One band shown in a browser window, made as the browser makes its tool
// bands: the library's class object (DllGetClassObject) creates the band
// (CreateInstance, asked for IObjectWithSite); the band gets its site
// (SetSite), its window (IOleWindow::GetWindow) becomes the child of a new
// rebar band, the rebar band takes the sizes and title the band asks for
// (IDeskBand::GetBandInfo), and the band is shown (IDockingWindow::ShowDW).
// Taking it down is the reverse: the band leaves its site (SetSite(null)),
// its rebar band goes, and every reference to it is released before the
// library it came from is let go.
//
// Threads: the window's user-interface thread, for everything.

#include <functional>
#include <memory>
#include <string>

#include "host/band_library.h"
#include "host/band_site.h"
#include "platform/browser/web_browser.h"
#include "platform/com/desk_band.h"
#include "platform/com/input_object.h"
#include "platform/com/object_with_site.h"

class HostedBand {
 public:
  // Band `clsid` (braced text) of `library`, placed in `rebar` as the band
  // with id `band_id`; `on_focus` hears the band's focus notifications
  // (true: it took the focus). Null, with the step that failed and its
  // result in `error`; whatever was done by then is undone.
  static std::unique_ptr<HostedBand> Create(std::shared_ptr<BandLibrary> library,
                                            const std::string& clsid, IWebBrowser2* browser,
                                            HWND rebar, UINT band_id,
                                            std::function<void(bool)> on_focus, std::string* error);
  // Closes the band when that was not done.
  ~HostedBand();
  HostedBand(const HostedBand&) = delete;
  HostedBand& operator=(const HostedBand&) = delete;

  // SetSite(null), the rebar band removed, every reference released, the
  // library let go. Once only.
  void Close();

  const std::string& clsid() const { return clsid_; }
  const std::string& library_path() const { return library_path_; }
  UINT band_id() const { return band_id_; }
  // The band's window (the rebar band's child); null once closed.
  HWND window() const { return window_; }
  bool shown() const { return shown_; }
  // ShowDW and the rebar band shown or hidden.
  void Show(bool show);

  // The band has the keyboard focus (IInputObject::HasFocusIO answers
  // S_OK); the browser then offers it its keys first.
  bool HasFocus();
  // IInputObject::TranslateAcceleratorIO: whether the band took the key.
  bool TranslateAccelerator(MSG* message);

 private:
  HostedBand() = default;
  int RebarIndex() const;

  std::shared_ptr<BandLibrary> library_;
  std::string library_path_;
  std::string clsid_;
  HWND rebar_ = nullptr;
  UINT band_id_ = 0;
  ComPtr<BandSite> site_;
  ComPtr<IObjectWithSite> band_;
  ComPtr<IDockingWindow> docking_;  // null when the band has no such face
  ComPtr<IInputObject> input_;      // likewise
  HWND window_ = nullptr;
  bool shown_ = false;
  bool sited_ = false;
  bool closed_ = false;
};

#endif  // SNAPVINE_HOST_HOSTED_BAND_H_

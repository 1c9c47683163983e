/*
 * Brings a COM desk band into a rebar control and takes it out again. Create works through the
 * steps in order and stops at the first failure; along the way it records what has been reached in
 * the object (sited_, window_ and the references), so Close can undo a half-built band as well as
 * a finished one. The failure path and the destructor both go through Close. Once closed_ is set,
 * Show, HasFocus and TranslateAccelerator do nothing.
 */
#include "host/hosted_band.h"

#include "host/hresult_name.h"
#include "platform/win/message_queue.h"
#include "platform/win/rebar.h"

namespace {

// The rebar band's sizes, title and style as the band asked for them.
void ApplyBandInfo(const DESKBANDINFO& info, REBARBANDINFOA* band, std::string* title) {
  band->fMask = RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_SIZE;
  // RBBIM_STYLE replaces the whole style, so the edge and gripper given at insertion are repeated
  // here, and the RBBS_HIDETITLE given there stays only if the last branch sets it again.
  band->fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS;
  // The fields are signed in DESKBANDINFO and unsigned in the rebar's structure: a minimum of -1
  // becomes 0 here, not 4294967295.
  if ((info.dwMask & DBIM_MINSIZE) != 0) {
    band->cxMinChild = static_cast<UINT>(info.ptMinSize.x > 0 ? info.ptMinSize.x : 0);
    band->cyMinChild = static_cast<UINT>(info.ptMinSize.y > 0 ? info.ptMinSize.y : 0);
  }
  // A maximum height of -1, a desk band's way of saying "no limit", fails the test and leaves
  // cyMaxChild as it was.
  if ((info.dwMask & DBIM_MAXSIZE) != 0 && info.ptMaxSize.y > 0) {
    band->cyMaxChild = static_cast<UINT>(info.ptMaxSize.y);
  }
  if ((info.dwMask & DBIM_INTEGRAL) != 0 && info.ptIntegral.y > 0) {
    band->cyIntegral = static_cast<UINT>(info.ptIntegral.y);
  }
  if ((info.dwMask & DBIM_ACTUAL) != 0 && info.ptActual.x > 0) {
    band->cxIdeal = static_cast<UINT>(info.ptActual.x);
    band->cx = band->cxIdeal;
  }
  if ((info.dwMask & DBIM_MODEFLAGS) != 0) {
    if ((info.dwModeFlags & DBIMF_USECHEVRON) != 0) band->fStyle |= RBBS_USECHEVRON;
    if ((info.dwModeFlags & DBIMF_VARIABLEHEIGHT) != 0) band->fStyle |= RBBS_VARIABLEHEIGHT;
  }
  if ((info.dwMask & DBIM_TITLE) != 0 && !info.wszTitle.empty()) {
    *title = info.wszTitle;
    band->fMask |= RBBIM_TEXT;
    band->lpText = title->data();
  } else {
    band->fStyle |= RBBS_HIDETITLE;
  }
}

}  // namespace

std::unique_ptr<HostedBand> HostedBand::Create(std::shared_ptr<BandLibrary> library,
                                               const std::string& clsid, IWebBrowser2* browser,
                                               HWND rebar, UINT band_id,
                                               std::function<void(bool)> on_focus,
                                               std::string* error) {
  GUID guid;
  if (!GUIDFromString(clsid, &guid)) {
    *error = "\"" + clsid + "\" is not a class id";
    return nullptr;
  }
  std::unique_ptr<HostedBand> band(new HostedBand());
  band->library_ = library;
  band->library_path_ = library->path();
  band->clsid_ = clsid;
  band->rebar_ = rebar;
  band->band_id_ = band_id;
  // The message is built before Close runs, for example "SetSite answers E_FAIL (0x80004005)". The
  // destructor that follows the null return finds the band already closed.
  auto fail = [&](const std::string& step, HRESULT result) {
    *error = step + " answers " + HresultName(result);
    band->Close();
    return nullptr;
  };

  ComPtr<IClassFactory> factory;
  HRESULT result = library->GetClassObject(guid, IID_IClassFactory, factory.ReceiveVoid());
  if (FAILED(result) || !factory) return fail("DllGetClassObject", result);
  result = factory->CreateInstance(nullptr, IID_IObjectWithSite, band->band_.ReceiveVoid());
  factory.Reset();
  if (FAILED(result) || !band->band_) return fail("CreateInstance", result);
  // Both interfaces are optional: the results are ignored, and later calls test the pointers
  // instead.
  band->band_->QueryInterface(IID_IDockingWindow, band->docking_.ReceiveVoid());
  band->band_->QueryInterface(IID_IInputObject, band->input_.ReceiveVoid());

  band->site_ = BandSite::Create(rebar, browser, std::move(on_focus));
  result = band->band_->SetSite(static_cast<IInputObjectSite*>(band->site_.get()));
  if (FAILED(result)) return fail("SetSite", result);
  // Set only after SetSite succeeded, so Close does not send SetSite(null) to a band that refused
  // its site.
  band->sited_ = true;

  ComPtr<IOleWindow> with_window;
  band->band_->QueryInterface(IID_IOleWindow, with_window.ReceiveVoid());
  HWND window = nullptr;
  result = with_window ? with_window->GetWindow(&window) : E_NOINTERFACE;
  if (FAILED(result) || window == nullptr) {
    return fail("GetWindow", FAILED(result) ? result : E_FAIL);
  }
  REBARBANDINFOA insert;
  insert.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID;
  insert.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS | RBBS_HIDETITLE;
  insert.hwndChild = window;
  insert.wID = band_id;
  if (SendMessageA(rebar, RB_INSERTBANDA, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&insert)) == FALSE) {
    return fail("RB_INSERTBANDA", E_FAIL);
  }
  // Recorded only once the rebar band exists, because Close takes a non-null window_ as the sign
  // that there is one to delete.
  band->window_ = window;

  ComPtr<IDeskBand> desk_band;
  band->band_->QueryInterface(IID_IDeskBand, desk_band.ReceiveVoid());
  if (desk_band) {
    DESKBANDINFO info;
    info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE |
                  DBIM_MODEFLAGS | DBIM_BKCOLOR;
    result = desk_band->GetBandInfo(band_id, DBIF_VIEWMODE_NORMAL, &info);
    if (FAILED(result)) return fail("GetBandInfo", result);
    REBARBANDINFOA sizes;
    // Must outlive the RB_SETBANDINFOA message, since lpText points into this string.
    std::string title;
    ApplyBandInfo(info, &sizes, &title);
    SendMessageA(rebar, RB_SETBANDINFOA, static_cast<WPARAM>(band->RebarIndex()),
                 reinterpret_cast<LPARAM>(&sizes));
  }
  band->Show(true);
  return band;
}

HostedBand::~HostedBand() { Close(); }

// Looked up afresh for each use, because an index shifts when bands are moved or removed while the
// id stays. Negative when the rebar has no such band.
int HostedBand::RebarIndex() const {
  return static_cast<int>(SendMessageA(rebar_, RB_IDTOINDEX, band_id_, 0));
}

void HostedBand::Show(bool show) {
  if (closed_) return;
  if (docking_) docking_->ShowDW(show ? TRUE : FALSE);
  int index = RebarIndex();
  if (index >= 0) SendMessageA(rebar_, RB_SHOWBAND, static_cast<WPARAM>(index), show);
  shown_ = show;
}

// Compared with S_OK because S_FALSE, the answer for "no focus", also counts as a success code.
bool HostedBand::HasFocus() { return !closed_ && input_ && input_->HasFocusIO() == S_OK; }

bool HostedBand::TranslateAccelerator(MSG* message) {
  return !closed_ && input_ && input_->TranslateAcceleratorIO(message) == S_OK;
}

void HostedBand::Close() {
  if (closed_) return;
  // Set before any call into the band, so a nested Close during SetSite(null) returns at once.
  closed_ = true;
  if (sited_ && band_) band_->SetSite(nullptr);
  if (site_) site_->Detach();
  if (window_ != nullptr) {
    int index = RebarIndex();
    if (index >= 0) SendMessageA(rebar_, RB_DELETEBAND, static_cast<WPARAM>(index), 0);
    window_ = nullptr;
  }
  input_.Reset();
  docking_.Reset();
  band_.Reset();
  site_.Reset();
  // Last: the band's code may still run while its references go.
  library_.reset();
}

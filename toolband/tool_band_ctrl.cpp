// CToolBandCtrl: creation, message routing, focus, the rebar band and
// destruction. The item list and the layout are in tool_band_ctrl_items.cpp.

#include "toolband/tool_band_ctrl.h"

#include "platform/com/variant.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/message_queue.h"
#include "platform/win/rebar.h"
#include "platform/win/reflection.h"
#include "platform/win/window.h"
#include "toolband/module_instance.h"
#include "toolband/tool_band_reflection_wnd.h"

namespace {

bool IsRoutedId(WPARAM id) { return id >= 1 && id <= CToolBandCtrl::kLastRoutedId; }

}  // namespace

IToolBandToolbar* CreateToolBandCtrl(IWebBrowser2* browser, HWND parent, IInputObject* band,
                                     IInputObjectSite* site) {
  auto* toolbar = new CToolBandCtrl(browser, band, site);
  if (!toolbar->Create(parent)) {
    delete toolbar;
    return nullptr;
  }
  if (CToolBandReflectionWnd* reflection = CToolBandReflectionWnd::FromWindow(parent)) {
    reflection->SetTarget(toolbar);
  }
  return toolbar;
}

CToolBandCtrl::CToolBandCtrl(IWebBrowser2* browser, IInputObject* band, IInputObjectSite* site)
    : band_(band), site_(site), browser_(browser) {
  if (browser_ != nullptr) browser_->AddRef();
}

CToolBandCtrl::~CToolBandCtrl() {
  // Each item leaves its command's listeners; their control windows went
  // with the toolbar's window.
  while (!items_.empty()) items_.Take(items_.size() - 1);
  images_.reset();
  if (browser_ != nullptr) browser_->Release();
  if (font_ != nullptr) DeleteObject(font_);
}

bool CToolBandCtrl::Create(HWND parent) {
  HWND window = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", kWindowStyle, 0, 0, 0, 0, parent, nullptr,
                                ToolBandModuleInstance(), nullptr);
  if (window == nullptr) return false;
  SubclassWindow(window);
  images_ = std::make_unique<CToolBandImages>(window);
  reflection_ = parent;
  SendMessageA(window, TB_SETEXTENDEDSTYLE, 0, kExtendedStyle);
  // A font of the toolbar's own, for the toolbar and its item controls.
  auto current = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  LOGFONTA description;
  if (current != nullptr && GetObjectA(current, sizeof(description), &description) != 0) {
    font_ = CreateFontIndirectA(&description);
  }
  if (font_ != nullptr) SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  HWND site_window = GetParent(parent);
  if (site_window != nullptr) site_hook_.SubclassWindow(site_window);
  return true;
}

void CToolBandCtrl::DestroyWindow() { ::DestroyWindow(hwnd()); }

void CToolBandCtrl::ReleaseWindowResources() {
  site_hook_.UnsubclassWindow();
  if (images_ != nullptr) images_->Destroy();
  CToolBandReflectionWnd* reflection = CToolBandReflectionWnd::FromWindow(reflection_);
  if (reflection != nullptr && reflection->target() == this) reflection->SetTarget(nullptr);
}

LRESULT CToolBandCtrl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (lparam == 0) {
        // Only the toolbar's own menu choices, posted with no sender and
        // notification code 0; a control's notification names its sender.
        if (HIWORD(wparam) == 0) OnCommandId(LOWORD(wparam));
        return 0;
      }
      break;
    case WM_SIZE: {
      LRESULT result = DefaultHandling(message, wparam, lparam);
      LayoutItems(LOWORD(lparam));
      size_pending_ = false;
      return result;
    }
    case WM_SETTINGCHANGE: {
      LRESULT result = DefaultHandling(message, wparam, lparam);
      RECT client;
      GetClientRect(hwnd(), &client);
      LayoutItems(client.right);
      return result;
    }
    case OCM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (header != nullptr && header->code == NM_CUSTOMDRAW) {
        return OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lparam));
      }
      break;
    }
    case WM_DESTROY:
      // Whatever destroys the window (DestroyWindow, or its parent's
      // destruction), the site window is unhooked and the images freed.
      ReleaseWindowResources();
      break;
    default:
      break;
  }
  // The item controls' notifications go back to the control that sent
  // them; a command named by any other window is none of the toolbar's.
  HWND sender = NotificationSender(hwnd(), message, wparam, lparam);
  if (sender != nullptr && GetParent(sender) == hwnd()) {
    LRESULT answer = 0;
    ReflectNotification(hwnd(), message, wparam, lparam, &answer);
    return answer;
  }
  if (message == WM_COMMAND) return 0;
  return DefaultHandling(message, wparam, lparam);
}

LRESULT CToolBandCtrl::OnCustomDraw(NMCUSTOMDRAW* draw) {
  if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->dwDrawStage != CDDS_ITEMPREPAINT && draw->dwDrawStage != CDDS_ITEMPOSTPAINT) {
    return CDRF_DODEFAULT;
  }
  CToolBandItem* item = items_.FindById(static_cast<int>(draw->dwItemSpec));
  if (item == nullptr) return CDRF_DODEFAULT;
  bool menu_image = (item->GetFlags() & kToolBandImageMenu) != 0 && images_->menu_image_id() != 0;
  if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
    if (item->GetKind() == kToolBandLabel) return CDRF_SKIPDEFAULT;  // the label draws itself
    return menu_image ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
  }
  if (menu_image) images_->DrawMenuImage(draw->hdc, draw->rc, item, draw->uItemState);
  return CDRF_DODEFAULT;
}

LRESULT CToolBandCtrl::SiteWindowHook::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND toolbar = toolbar_->hwnd();
  if (message == WM_NOTIFY && lparam != 0 && toolbar != nullptr) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->hwndFrom == toolbar && header->code == TBN_DROPDOWN) {
      const auto* drop = reinterpret_cast<const NMTOOLBARA*>(lparam);
      RECT rect = drop->rcButton;
      MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
      toolbar_->DropDownItem(drop->iItem, rect);
      return TBDDRET_DEFAULT;
    }
    // The toolbar's custom draw reaches it on this path as on the other.
    if (header->hwndFrom == toolbar && header->code == NM_CUSTOMDRAW) {
      return SendMessageA(toolbar, OCM_NOTIFY, wparam, lparam);
    }
  }
  if (message == WM_COMMAND && toolbar != nullptr && reinterpret_cast<HWND>(lparam) == toolbar &&
      HIWORD(wparam) == 0 && IsRoutedId(LOWORD(wparam))) {
    toolbar_->OnCommandId(LOWORD(wparam));
    return 0;
  }
  return DefaultHandling(message, wparam, lparam);
}

void CToolBandCtrl::OnCommandId(WPARAM id) {
  if (!IsRoutedId(id)) return;
  if (CToolBandItem* item = FindItemById(static_cast<int>(id))) item->Execute();
}

void CToolBandCtrl::DropDownItem(int id, const RECT& screen_rect) {
  if (CToolBandItem* item = FindItemById(id)) item->DropDown(screen_rect);
}

CToolBandItem* CToolBandCtrl::FindItemById(int id) { return items_.FindById(id); }

void CToolBandCtrl::NotifyFocusChange(bool gained) {
  if (site_ != nullptr) site_->OnFocusChangeIS(band_, gained ? TRUE : FALSE);
}

void CToolBandCtrl::UIActivate() {
  for (size_t i = 0; i < items_.size(); ++i) {
    CToolBandItem* item = items_.at(i);
    if (!item->IsHidden() && item->SetFocus()) return;
  }
}

bool CToolBandCtrl::HasFocus() {
  for (size_t i = 0; i < items_.size(); ++i) {
    CToolBandItem* item = items_.at(i);
    if (!item->IsHidden() && item->HasFocus()) return true;
  }
  return false;
}

int CToolBandCtrl::FindRebarBand(UINT* style) {
  HWND parent = GetParent(hwnd());
  auto count = static_cast<int>(SendMessageA(parent, RB_GETBANDCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    REBARBANDINFOA band;
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_IDEALSIZE;
    if (SendMessageA(parent, RB_GETBANDINFOA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&band)) != FALSE &&
        band.hwndChild == hwnd()) {
      *style = band.fStyle;
      return i;
    }
  }
  return -1;
}

void CToolBandCtrl::SetBandIdealWidth(int width) {
  UINT style = 0;
  int index = FindRebarBand(&style);
  if (index < 0) return;
  REBARBANDINFOA band;
  band.fMask = RBBIM_STYLE | RBBIM_IDEALSIZE;
  band.fStyle = style | RBBS_USECHEVRON;  // added to the style: a row break stays
  band.cxIdeal = static_cast<UINT>(width);
  SendMessageA(GetParent(hwnd()), RB_SETBANDINFOA, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&band));
}

void CToolBandCtrl::ShowBand(const char* clsid) {
  UINT style = 0;
  int index = FindRebarBand(&style);
  if (index < 0) return;
  REBARBANDINFOA band;
  band.fMask = RBBIM_STYLE;
  band.fStyle = style | RBBS_BREAK;
  SendMessageA(GetParent(hwnd()), RB_SETBANDINFOA, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&band));
  if (browser_ == nullptr) return;
  VARIANT band_class;
  band_class.vt = VT_BSTR;
  band_class.bstrVal = clsid != nullptr ? clsid : "";
  VARIANT show;
  show.vt = VT_BOOL;
  show.boolVal = VARIANT_TRUE;
  VARIANT size;
  browser_->ShowBrowserBar(&band_class, &show, &size);
}

#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_CTRL_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_CTRL_H_

// The band's toolbar window: a common-controls toolbar ("ToolbarWindow32")
// that owns the band's items, gives each a toolbar button (or, for a
// control window, a placeholder button that the control covers), keeps the
// normal and disabled image lists, lays the items out across the band's
// width, and routes clicks, menu choices and drop-down requests to them.
//
// Routing. The toolbar's clicks and drop-down requests go to its parent:
// first the reflection window (tool_band_reflection_wnd.h), and once the
// browser has placed the band, the band site's window, which the toolbar
// subclasses when it is created. Both hand them to OnCommandId and
// DropDownItem, acting only on what the toolbar itself sent, for command
// ids 1 to 1000. Menu choices come back to the toolbar as posted
// WM_COMMAND(id, 0) with no sender, which is all the toolbar itself takes as
// a command. Notifications of the item control windows (the toolbar's
// children: EN_CHANGE, CBN_*, WM_CTLCOLOR*, WM_DRAWITEM, ...) are reflected
// to the control that sent them, never taken for command ids.
//
// Command ids are handed out from 1, one per item and one per menu entry;
// RemoveAll starts them again at 1.
//
// Ownership: the object deletes itself after its window is destroyed,
// whatever destroyed it (DestroyWindow, or its parent's destruction). When
// the window is destroyed, the band site's window gets its procedure back,
// and the image lists and bitmaps are freed; when the object goes, so do its
// items (each leaving its command's listeners), its font and its reference
// to the browser. The band and the site are not owned or counted and must
// outlive the toolbar window; the commands of the items must outlive them.
//
// Threads: the user-interface thread.

#include <memory>
#include <vector>

#include "platform/browser/web_browser.h"
#include "platform/com/input_object.h"
#include "platform/win/custom_draw.h"
#include "platform/win/gdi_types.h"
#include "platform/win/toolbar.h"
#include "platform/win/win_types.h"
#include "toolband/tool_band_images.h"
#include "toolband/tool_band_item.h"
#include "toolband/tool_band_item_container.h"
#include "toolband/tool_band_item_list.h"
#include "toolband/tool_band_toolbar.h"
#include "toolband/window_subclass.h"

// Creates the toolbar window as a child of `parent` (the reflection window,
// whose target it becomes), keeping `band`, `site` and a reference to
// `browser` (each may be null); null when the window cannot be made.
IToolBandToolbar* CreateToolBandCtrl(IWebBrowser2* browser, HWND parent, IInputObject* band,
                                     IInputObjectSite* site);

class CToolBandCtrl : public IToolBandToolbar,
                      public IToolBandItemContainer,
                      private CWindowSubclass {
 public:
  // The highest command id the toolbar routes.
  static constexpr int kLastRoutedId = 1000;
  // WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS, WS_TABSTOP, CCS_TOP, CCS_NORESIZE,
  // CCS_NOPARENTALIGN, CCS_NODIVIDER, TBSTYLE_TOOLTIPS, TBSTYLE_FLAT,
  // TBSTYLE_LIST, TBSTYLE_TRANSPARENT.
  static constexpr DWORD kWindowStyle = 0x5401994D;
  // TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS.
  static constexpr DWORD kExtendedStyle = 0x9;

  HWND hwnd() const { return CWindowSubclass::hwnd(); }
  // Destroys the window, and with it the object.
  void DestroyWindow();

  // IToolBandToolbar.
  CToolBandCtrl* GetToolBandCtrl() override { return this; }
  void UIActivate() override;
  bool HasFocus() override;
  IToolBandItemContainer* GetItemContainer() override { return this; }
  // Nothing when the toolbar is not in a rebar band.
  void ShowBand(const char* clsid) override;

  // IToolBandItemContainer: items added here are flagged as added at run
  // time (kToolBandAddedAtRunTime).
  bool Append(std::unique_ptr<CToolBandItem> item) override;
  bool InsertBefore(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) override;
  bool InsertAfter(std::unique_ptr<CToolBandItem> item, CToolBandItem* existing) override;
  // Every button and item goes; ids start again at 1 and the toolbar's
  // padding and extended style are set back.
  void RemoveAll() override;
  bool Remove(CToolBandItem* item) override;
  std::vector<CToolBandItem*> FindByCommandName(const char* name) override;
  std::vector<CToolBandItem*> FindByCaption(const char* caption) override;
  std::vector<CToolBandItem*> FindByImageId(int image_id) override;
  std::vector<CToolBandItem*> GetAll() override;

  // An item of the layout, at the end (not flagged as added at run time);
  // false only for a null item.
  bool AddItem(std::unique_ptr<CToolBandItem> item);
  // Inserts `item` before item `position` (the end when past it), attaches
  // it with the next command id and, unless it is hidden, gives it its
  // button. At most one WM_SIZE is posted for a batch of insertions, so the
  // layout runs once when it arrives.
  bool InsertItemAt(std::unique_ptr<CToolBandItem> item, size_t position);
  // The next command id, counted from 1.
  int NextCommandId() { return next_command_id_++; }
  // The first item, in toolbar order, that is or holds the entry of id `id`.
  CToolBandItem* FindItemById(int id);
  // The user chose the item of command id `id`; ids outside 1 to 1000 are
  // ignored.
  void OnCommandId(WPARAM id);
  // The user pressed the drop-down arrow of item `id`, whose button is
  // `screen_rect` on the screen.
  void DropDownItem(int id, const RECT& screen_rect);
  // The font of the toolbar and its item controls, owned by the toolbar.
  HFONT GetFont() const { return font_; }
  // An item's control gained or gave up the keyboard focus: told to the
  // band's site.
  void NotifyFocusChange(bool gained);
  // Lays the shown items out across `width` (-1: the toolbar's client
  // width; nothing for 0 or less): each at least 10 wide (a separator its
  // own width), auto-size items sharing the spare width; then reports the
  // ideal width to the rebar band that holds the toolbar.
  void LayoutItems(int width);
  // Hides or shows the `layout_index`-th item of the layout (items added at
  // run time are not counted); a shown item gets its button back in its
  // place.
  void SetLayoutItemVisible(int layout_index, bool visible);
  // The image index of `item`'s button (tool_band_images.h).
  int AddItemImage(CToolBandItem* item, bool reuse);
  CToolBandImages& images() { return *images_; }

 private:
  friend IToolBandToolbar* CreateToolBandCtrl(IWebBrowser2*, HWND, IInputObject*,
                                              IInputObjectSite*);

  // The band site's window, subclassed while the toolbar exists.
  class SiteWindowHook : public CWindowSubclass {
   public:
    explicit SiteWindowHook(CToolBandCtrl* toolbar) : toolbar_(toolbar) {}

   private:
    LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    CToolBandCtrl* const toolbar_;
  };

  CToolBandCtrl(IWebBrowser2* browser, IInputObject* band, IInputObjectSite* site);
  ~CToolBandCtrl() override;

  bool Create(HWND parent);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnFinalMessage() override { delete this; }
  LRESULT OnCustomDraw(NMCUSTOMDRAW* draw);
  // The window is being destroyed: the site window's procedure back, the
  // image lists and bitmaps freed, the reflection window's target cleared.
  void ReleaseWindowResources();

  bool InsertRunTimeItem(std::unique_ptr<CToolBandItem> item, size_t position);
  // The number of items before `position` that have a button.
  int VisibleIndex(size_t position) const;
  void AddToolbarButton(CToolBandItem* item, int visible_index);
  void InsertButton(const TBBUTTON& button, int index, CToolBandItem* item);
  void DeleteButton(CToolBandItem* item);
  void PostSizeOnce();
  void SetBandIdealWidth(int width);
  // The index of the rebar band holding the toolbar in its parent, with its
  // style; -1 when there is none.
  int FindRebarBand(UINT* style);
  void SetVerticalPadding(int pad);

  SiteWindowHook site_hook_{this};
  IInputObject* const band_;
  IInputObjectSite* const site_;
  IWebBrowser2* const browser_;
  CToolBandItemList items_;
  int next_command_id_ = 1;
  HFONT font_ = nullptr;
  HWND reflection_ = nullptr;  // the parent it was created in
  std::unique_ptr<CToolBandImages> images_;
  bool size_pending_ = false;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_CTRL_H_

#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_H_

// A command: the behaviour behind toolbar items. It has a name (the layout
// binds items to it by name), a state that items show (enabled, checked,
// caption, tooltip, image, a list of entries with a selected entry) and an
// action. Items register as listeners and are told after each change, so
// one command can drive several items; a command knows nothing of windows.
//
// IToolBandCommand is what items and hosts see; commands of plug-in sets
// implement it directly. CToolBandCommand is the base of the framework's and
// the product's commands: it keeps the state and tells the listeners, and a
// derived command supplies Execute (and OnTextChanged where it takes text).
//
// Notifications: a setter tells every listener, in the order they were
// added, only when the value really changes (texts compared byte for byte).
// The user's own actions always notify: Invoke tells OnCheckedChanged after
// the action, EnterText tells OnItemsChanged then OnCaptionChanged to each
// listener. A listener removed during a notification is not told any more.
//
// Ownership: listeners are not owned and must remove themselves before they
// go; a command never deletes a listener and does not tell its listeners
// when it is deleted, so the items that show a command must be gone before
// it. The command owns its bitmap.
//
// Threads: the user-interface thread only; nothing is locked.

#include <string>
#include <vector>

#include "platform/browser/web_browser.h"
#include "platform/win/gdi_types.h"
#include "platform/win/win_types.h"
#include "toolband/tool_band_command_listener.h"

class IToolBandHost;

// The entries a combo box shows, and the selected one (-1: none; it may lie
// outside the entries).
struct ToolBandCommandItems {
  std::vector<std::string> entries;
  int selected = -1;
};

class IToolBandCommand {
 public:
  virtual ~IToolBandCommand() = default;

  // `listener` is told of every later change until it is removed; a
  // listener added twice is told twice.
  virtual void AddListener(IToolBandCommandListener* listener) = 0;
  // Removes every occurrence of `listener`.
  virtual void RemoveListener(IToolBandCommandListener* listener) = 0;
  // The user clicked an item of the command or chose it from a menu.
  virtual void Invoke() = 0;
  // The user entered or chose `text` in an edit field or a combo box.
  virtual void EnterText(const char* text) = 0;
  // A combo box of the command is about to open its list.
  virtual void DropDown() = 0;
  // The caption becomes `text` and nobody is told: the user is typing it.
  virtual void SetCaptionSilently(const char* text) = 0;

  virtual bool IsEnabled() = 0;
  // The resource id of the command's bitmap; 0 for none.
  virtual int GetImageId() = 0;
  // The loaded bitmap, owned by the command; null when none is loaded.
  virtual HBITMAP GetBitmap() = 0;
  // The colour of the bitmap that image lists treat as transparent.
  virtual COLORREF GetTransparentColor() = 0;
  // Null when the caption is empty. Texts returned are the command's, valid
  // until its next change.
  virtual const char* GetCaption() = 0;
  virtual const char* GetTooltip() = 0;  // "" when empty
  virtual const ToolBandCommandItems& GetItems() = 0;
  virtual const char* GetExtraText() = 0;  // "" when empty
  virtual BOOL IsChecked() = 0;

  // The command's action.
  virtual void Execute() = 0;
  // The command's reaction to entered or chosen text.
  virtual void OnTextChanged(const char* text) = 0;
  // The command's chance to refill its entries before a list opens.
  virtual void OnDropDown() = 0;
};

class CToolBandCommand : public IToolBandCommand {
 public:
  CToolBandCommand() = default;
  // Deletes the bitmap; tells nobody.
  ~CToolBandCommand() override;
  CToolBandCommand(const CToolBandCommand&) = delete;
  CToolBandCommand& operator=(const CToolBandCommand&) = delete;

  void AddListener(IToolBandCommandListener* listener) override;
  void RemoveListener(IToolBandCommandListener* listener) override;
  // Inside the activation scope: checked flips (1 becomes 0, anything else
  // 1), then Execute, then OnCheckedChanged to every listener. The flip
  // comes first, so the action sees the new state and may set another.
  void Invoke() override;
  // Inside the activation scope: the caption becomes `text`; the first
  // entry equal to it becomes the selected one (none equal: the selection
  // stays); OnTextChanged(text); then each listener is told
  // OnItemsChanged and OnCaptionChanged, in that order.
  void EnterText(const char* text) override;
  // OnDropDown, inside the activation scope.
  void DropDown() override;
  void SetCaptionSilently(const char* text) override;

  bool IsEnabled() override { return enabled_; }
  int GetImageId() override { return image_id_; }
  HBITMAP GetBitmap() override { return bitmap_; }
  COLORREF GetTransparentColor() override { return transparent_colour_; }
  const char* GetCaption() override;
  const char* GetTooltip() override { return tooltip_.c_str(); }
  const ToolBandCommandItems& GetItems() override { return items_; }
  const char* GetExtraText() override { return extra_text_.c_str(); }
  BOOL IsChecked() override { return checked_; }

  void Execute() override {}
  void OnTextChanged(const char* text) override {}
  void OnDropDown() override {}

  // Keeps the host, the browser and the browser's frame window (none of
  // them owned or counted), then OnAttach. The host calls it when the
  // command is added to it.
  virtual void Attach(IToolBandHost* host, IWebBrowser2* browser, HWND frame_window);
  virtual void OnAttach() {}

  void SetName(const char* name);
  const char* GetName() const { return name_.c_str(); }  // "" when empty
  void SetEnabled(bool enabled);
  // Inside the activation scope. When the id or the colour differs: both
  // are kept, the bitmap `image_id` (its low 16 bits) is loaded from the
  // framework's module (none when that fails), every listener is told
  // OnImageChanged, and only then is the old bitmap deleted.
  void SetImage(int image_id, COLORREF transparent_colour);
  void SetCaption(const char* caption);
  void SetTooltip(const char* tooltip);
  // SelectItem(-1), then the entries are emptied.
  void ClearItems();
  // A copy of `text` goes before entry `index`: -1, or an index at or past
  // the end, appends; any other negative index inserts at the front. Tells
  // nobody.
  void InsertItem(const char* text, int index);
  // When `index` differs from the selected index it becomes the selected
  // index (even outside the entries), the caption becomes that entry when
  // there is one, and every listener is told OnItemsChanged.
  void SelectItem(int index);
  void SetChecked(BOOL checked);

  IToolBandHost* GetHost() const { return host_; }
  IWebBrowser2* GetBrowser() const { return browser_; }
  HWND GetFrameWindow() const { return frame_window_; }

 private:
  bool Listening(IToolBandCommandListener* listener) const;
  // Calls `notify` on each listener in order, skipping those removed
  // meanwhile.
  template <typename Notify>
  void Broadcast(Notify notify);

  std::vector<IToolBandCommandListener*> listeners_;
  std::string name_;
  bool enabled_ = false;
  int image_id_ = 0;
  HBITMAP bitmap_ = nullptr;
  COLORREF transparent_colour_ = RGB(240, 240, 226);
  std::string caption_;
  std::string tooltip_;
  ToolBandCommandItems items_;
  std::string extra_text_;
  BOOL checked_ = FALSE;
  IToolBandHost* host_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  HWND frame_window_ = nullptr;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_COMMAND_H_

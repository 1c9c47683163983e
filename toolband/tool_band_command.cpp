/*
 * Keeps the state of a toolbar command (caption, tooltip, image, entries, check and enabled state)
 * and tells its listeners when it changes. Setters compare first and broadcast only a real
 * difference, so a listener that writes the same value back starts no loop. Invoke, EnterText and
 * DropDown carry the user's actions: they open an activation context scope and call the
 * overridable hook for the action. SetCaptionSilently and InsertItem tell nobody, so a control
 * showing the entries catches up at the next items notification or when its list opens.
 */
#include "toolband/tool_band_command.h"

#include <algorithm>

#include "platform/win/gdi_objects.h"
#include "platform/win/load_image.h"
#include "toolband/activation_context_scope.h"
#include "toolband/module_instance.h"

namespace {

std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

CToolBandCommand::~CToolBandCommand() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

bool CToolBandCommand::Listening(IToolBandCommandListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

// A listener added during the round is not in the copy and hears only later changes; one
// registered twice is told twice.
template <typename Notify>
void CToolBandCommand::Broadcast(Notify notify) {
  // A listener may leave (or be deleted, leaving first) while it is told.
  std::vector<IToolBandCommandListener*> told = listeners_;
  for (IToolBandCommandListener* listener : told) {
    if (Listening(listener)) notify(listener);
  }
}

// Listeners are not owned: each must be removed before it is deleted. Null is ignored, duplicates
// are kept, and RemoveListener takes out every copy.
void CToolBandCommand::AddListener(IToolBandCommandListener* listener) {
  if (listener != nullptr) listeners_.push_back(listener);
}

void CToolBandCommand::RemoveListener(IToolBandCommandListener* listener) {
  std::erase(listeners_, listener);
}

void CToolBandCommand::Invoke() {
  CActivationContextScope scope;
  // Switched before Execute, which therefore sees the new state. Any value other than TRUE becomes
  // TRUE.
  checked_ = checked_ == TRUE ? FALSE : TRUE;
  Execute();
  Broadcast([](IToolBandCommandListener* listener) { listener->OnCheckedChanged(); });
}

void CToolBandCommand::EnterText(const char* text) {
  CActivationContextScope scope;
  // A copy: `text` may be the caption or an entry, which change below.
  std::string entered = TextOf(text);
  caption_ = entered;
  // The first equal entry becomes the selection. A text that is no entry, such as "Dogs" among
  // "Sunsets" and "Cats", changes the caption and leaves the selection as it was.
  auto equal = std::find(items_.entries.begin(), items_.entries.end(), entered);
  if (equal != items_.entries.end()) {
    items_.selected = static_cast<int>(equal - items_.entries.begin());
  }
  OnTextChanged(entered.c_str());
  Broadcast([this](IToolBandCommandListener* listener) {
    listener->OnItemsChanged();
    // Asked again because the first call may have removed this listener.
    if (Listening(listener)) listener->OnCaptionChanged();
  });
}

void CToolBandCommand::DropDown() {
  CActivationContextScope scope;
  OnDropDown();
}

void CToolBandCommand::SetCaptionSilently(const char* text) { caption_ = TextOf(text); }

// An empty caption is reported as null. The pointer is good only until the caption changes.
const char* CToolBandCommand::GetCaption() { return caption_.empty() ? nullptr : caption_.c_str(); }

void CToolBandCommand::Attach(IToolBandHost* host, IWebBrowser2* browser, HWND frame_window) {
  host_ = host;
  browser_ = browser;
  frame_window_ = frame_window;
  // The hook runs last, so it finds host, browser and window already set.
  OnAttach();
}

void CToolBandCommand::SetName(const char* name) { name_ = TextOf(name); }

void CToolBandCommand::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Broadcast([](IToolBandCommandListener* listener) { listener->OnEnabledChanged(); });
}

void CToolBandCommand::SetImage(int image_id, COLORREF transparent_colour) {
  CActivationContextScope scope;
  if (image_id == image_id_ && transparent_colour == transparent_colour_) return;
  image_id_ = image_id;
  transparent_colour_ = transparent_colour;
  // The old bitmap is kept through the broadcast because listeners may still be using it.
  HBITMAP old = bitmap_;
  bitmap_ = LoadImageA(ToolBandModuleInstance(), MAKEINTRESOURCEA(static_cast<WORD>(image_id)),
                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_VGACOLOR);
  Broadcast([](IToolBandCommandListener* listener) { listener->OnImageChanged(); });
  // Only now: the listeners have taken the new bitmap in place of the old.
  if (old != nullptr) DeleteObject(old);
}

void CToolBandCommand::SetCaption(const char* caption) {
  std::string text = TextOf(caption);
  if (text == caption_) return;
  caption_ = std::move(text);
  Broadcast([](IToolBandCommandListener* listener) { listener->OnCaptionChanged(); });
}

void CToolBandCommand::SetTooltip(const char* tooltip) {
  std::string text = TextOf(tooltip);
  if (text == tooltip_) return;
  tooltip_ = std::move(text);
  Broadcast([](IToolBandCommandListener* listener) { listener->OnTooltipChanged(); });
}

void CToolBandCommand::ClearItems() {
  // The listeners hear of the lost selection while the entries are still there; emptying them
  // sends nothing further.
  SelectItem(-1);
  items_.entries.clear();
}

// Index -1 appends, other negative values insert at the front, and a large index is cut to the
// end. With two entries, 5 and -1 both give position 2, and -3 gives 0.
void CToolBandCommand::InsertItem(const char* text, int index) {
  std::vector<std::string>& entries = items_.entries;
  size_t at = entries.size();
  if (index >= 0) {
    at = std::min(static_cast<size_t>(index), entries.size());
  } else if (index != -1) {
    at = 0;
  }
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), TextOf(text));
}

void CToolBandCommand::SelectItem(int index) {
  if (index == items_.selected) return;
  items_.selected = index;
  // An index outside the entries, such as -1, is stored but leaves the caption alone. A valid one
  // changes the caption too, yet only the items notification is sent and OnTextChanged is not
  // called.
  if (index >= 0 && static_cast<size_t>(index) < items_.entries.size()) {
    caption_ = items_.entries[static_cast<size_t>(index)];
  }
  Broadcast([](IToolBandCommandListener* listener) { listener->OnItemsChanged(); });
}

void CToolBandCommand::SetChecked(BOOL checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Broadcast([](IToolBandCommandListener* listener) { listener->OnCheckedChanged(); });
}

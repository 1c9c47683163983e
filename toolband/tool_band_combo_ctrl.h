#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_COMBO_CTRL_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_COMBO_CTRL_H_

// The control window of a combo-box item: an owner-drawn combo box, a fixed
// list or an editable one with an edit child, which turns the user's
// opening, choosing, dismissing and typing into the item's operations.
//
// While the list is open and nothing is chosen yet the control is pending;
// closing it without a choice restores what was shown before (the
// selection of a fixed list, the text of an editable one) and gives the
// focus back to the browser. Changes the control makes to its own text and
// list are not taken for the user's typing.

#include <string>

#include "platform/win/owner_draw.h"
#include "platform/win/win_types.h"
#include "toolband/window_subclass.h"

class CToolBandComboBox;
class CToolBandComboCtrl;

// The edit child of an editable combo box: Enter commits the chosen entry
// or the typed text and keeps the focus; Down opens the list.
class CToolBandComboEdit : public CWindowSubclass {
 public:
  explicit CToolBandComboEdit(CToolBandComboCtrl* combo) : combo_(combo) {}

 private:
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnEnterKey();

  CToolBandComboCtrl* const combo_;
};

class CToolBandComboCtrl : public CWindowSubclass {
 public:
  explicit CToolBandComboCtrl(CToolBandComboBox* item) : item_(item), edit_(this) {}
  ~CToolBandComboCtrl() override;

  // Makes the combo box (CBS_DROPDOWN: editable) as child `id` of `parent`.
  bool Create(DWORD style, int x, int y, int width, int height, HWND parent, int id);

  bool fixed_list() const { return fixed_list_; }
  // The edit child of an editable combo box, else null.
  HWND edit_window() const { return edit_.hwnd(); }
  bool list_open() const;
  // The text of list entry `index`; "" when there is none.
  std::string EntryText(int index) const;
  std::string EditText() const;
  // Sets the edit child's text, not as the user's typing.
  void SetEditText(const std::string& text);
  // Runs `change` (to the list or the text) as the control's own change.
  template <typename Change>
  void Update(Change change) {
    bool was = updating_;
    updating_ = true;
    change();
    updating_ = was;
  }
  bool updating() const { return updating_; }

  // Widens the dropped list to its widest entry and makes it as high as its
  // entries (at most 256 pixels).
  void AdjustDropWidth();

 private:
  friend class CToolBandComboEdit;

  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnNotification(WORD code);
  void OnKeyEnter();
  // Commits the selected entry, if any.
  void CommitSelection(bool keep_focus);
  void DrawItem(const DRAWITEMSTRUCT* draw);
  void PlaceEdit();

  CToolBandComboBox* const item_;
  CToolBandComboEdit edit_;
  RECT edit_rect_;
  bool edit_rect_known_ = false;
  bool fixed_list_ = true;
  int edit_offset_ = 0;
  std::string remembered_text_;
  int remembered_selection_ = -1;
  bool pending_ = false;
  bool updating_ = false;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_COMBO_CTRL_H_

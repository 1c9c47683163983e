#ifndef SNAPVINE_PLATFORM_WIN_TOOLBAR_H_
#define SNAPVINE_PLATFORM_WIN_TOOLBAR_H_

// The toolbar control, class "ToolbarWindow32", in the common-controls
// shape: its messages, structures, styles and notifications with the Win32
// values.
//
// Buttons: an ordered list of {image index, command id, state, style, data,
// text}. Text is a string of the toolbar's pool (TB_ADDSTRINGA) or a text of
// the button's own (a pointer in iString, or TB_SETBUTTONINFOA's TBIF_TEXT).
// TBSTATE_HIDDEN buttons take no room.
//
// Geometry, deterministic (text measured as control_text.h says):
//  - bitmaps start 16x16, the padding at 7 across and 6 down, so a button
//    with an image is 22 high; TB_SETBITMAPSIZE, TB_SETPADDING,
//    TB_SETMETRICS (TBMF_PAD) and TB_SETBUTTONSIZE (a minimum) change that.
//    The button height is the bitmap's (or, beside it in TBSTYLE_LIST, the
//    taller of bitmap and text line; under it, bitmap plus text line) plus
//    the vertical padding.
//  - a button's text shows unless TBSTYLE_LIST with TBSTYLE_EX_MIXEDBUTTONS
//    is on and the button lacks BTNS_SHOWTEXT; a button whose text does not
//    show has it as its tooltip (ToolbarTooltipText).
//  - an autosize button (BTNS_AUTOSIZE) is the padding plus its image
//    (unless I_IMAGENONE), plus 4 and its text when both show, plus the
//    drop-down arrow (14) for BTNS_WHOLEDROPDOWN, or BTNS_DROPDOWN with
//    TBSTYLE_EX_DRAWDDARROWS; other buttons share the widest such width
//    (at least the TB_SETBUTTONSIZE minimum), plus their arrow; a separator
//    is its iBitmap wide (8 when that is not above 0). TB_SETBUTTONINFOA with
//    TBIF_SIZE fixes a width, which holds until a change of the button's
//    text, image or style without TBIF_SIZE measures an autosize button
//    again.
//  - buttons sit in one row from x 0, each as wide as above.
//
// Notifications go to the toolbar's notification window: the window given
// by TB_SETPARENT, else the toolbar's parent as it is at the time.
//  - a click (WM_LBUTTONDOWN then WM_LBUTTONUP on an enabled button, see
//    user_actions.h): a BTNS_CHECK button flips its TBSTATE_CHECKED first
//    (a BTNS_GROUP one checks itself and unchecks its group), then
//    WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), toolbar);
//  - a press on a drop-down part (the arrow of BTNS_DROPDOWN with
//    TBSTYLE_EX_DRAWDDARROWS, the whole of a BTNS_WHOLEDROPDOWN button, or
//    of a BTNS_DROPDOWN button without that style): TBN_DROPDOWN with an
//    NMTOOLBARA; TBDDRET_TREATPRESSED makes it a normal press, anything else
//    ends it;
//  - painting (WM_PAINT): NM_CUSTOMDRAW with an NMTBCUSTOMDRAW, CDDS_PREPAINT
//    and, when answered CDRF_NOTIFYITEMDRAW, CDDS_ITEMPREPAINT for each
//    shown button that is no separator (dwItemSpec its id, uItemState its
//    CDIS_ state, rc its rectangle, hdc null), CDDS_ITEMPOSTPAINT for those
//    answered CDRF_NOTIFYPOSTPAINT, and CDDS_POSTPAINT when the first stage
//    asked for it. What was drawn is kept (ToolbarPaintLog).
// WM_COMMAND, WM_NOTIFY and the owner-draw messages that the toolbar's own
// child windows send it are passed on to the notification window unchanged.
//
// The toolbar holds image lists, fonts and bitmaps as handles only; it never
// destroys them. Until it is given a font (WM_SETFONT), its font
// (WM_GETFONT) is the stock DEFAULT_GUI_FONT, as a real toolbar answers with
// the font it made for itself.
//
// Threads: the toolbar's own thread.

#include <string>
#include <vector>

#include "platform/win/custom_draw.h"
#include "platform/win/gdi_types.h"
#include "platform/win/messages.h"
#include "platform/win/notify.h"
#include "platform/win/win_types.h"

constexpr const char* TOOLBARCLASSNAMEA = "ToolbarWindow32";
constexpr const char* TOOLBARCLASSNAME = TOOLBARCLASSNAMEA;

// Toolbar window styles (with the CCS_ styles of common controls).
constexpr DWORD CCS_TOP = 0x00000001;
constexpr DWORD CCS_NOMOVEY = 0x00000002;
constexpr DWORD CCS_BOTTOM = 0x00000003;
constexpr DWORD CCS_NORESIZE = 0x00000004;
constexpr DWORD CCS_NOPARENTALIGN = 0x00000008;
constexpr DWORD CCS_ADJUSTABLE = 0x00000020;
constexpr DWORD CCS_NODIVIDER = 0x00000040;
constexpr DWORD CCS_VERT = 0x00000080;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_ALTDRAG = 0x0400;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr DWORD TBSTYLE_CUSTOMERASE = 0x2000;
constexpr DWORD TBSTYLE_REGISTERDROP = 0x4000;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

// Extended styles (TB_SETEXTENDEDSTYLE).
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x00000001;
constexpr DWORD TBSTYLE_EX_MIXEDBUTTONS = 0x00000008;
constexpr DWORD TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x00000010;
constexpr DWORD TBSTYLE_EX_DOUBLEBUFFER = 0x00000080;

// Button styles.
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr BYTE BTNS_CHECK = 0x02;
constexpr BYTE BTNS_GROUP = 0x04;
constexpr BYTE BTNS_CHECKGROUP = BTNS_GROUP | BTNS_CHECK;
constexpr BYTE BTNS_DROPDOWN = 0x08;
constexpr BYTE BTNS_AUTOSIZE = 0x10;
constexpr BYTE BTNS_NOPREFIX = 0x20;
constexpr BYTE BTNS_SHOWTEXT = 0x40;
constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;
constexpr BYTE TBSTYLE_BUTTON = BTNS_BUTTON;
constexpr BYTE TBSTYLE_SEP = BTNS_SEP;
constexpr BYTE TBSTYLE_CHECK = BTNS_CHECK;
constexpr BYTE TBSTYLE_GROUP = BTNS_GROUP;
constexpr BYTE TBSTYLE_DROPDOWN = BTNS_DROPDOWN;
constexpr BYTE TBSTYLE_AUTOSIZE = BTNS_AUTOSIZE;

// Button states.
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
constexpr BYTE TBSTATE_WRAP = 0x20;
constexpr BYTE TBSTATE_ELLIPSES = 0x40;
constexpr BYTE TBSTATE_MARKED = 0x80;

// Image indexes with a meaning of their own.
constexpr int I_IMAGECALLBACK = -1;
constexpr int I_IMAGENONE = -2;

// Messages.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_INDETERMINATE = WM_USER + 5;
constexpr UINT TB_MARKBUTTON = WM_USER + 6;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_ISBUTTONPRESSED = WM_USER + 11;
constexpr UINT TB_ISBUTTONHIDDEN = WM_USER + 12;
constexpr UINT TB_ISBUTTONINDETERMINATE = WM_USER + 13;
constexpr UINT TB_ISBUTTONHIGHLIGHTED = WM_USER + 14;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;
constexpr UINT TB_INSERTBUTTONA = WM_USER + 21;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_ADDSTRINGA = WM_USER + 28;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_SETPARENT = WM_USER + 37;
constexpr UINT TB_SETROWS = WM_USER + 39;
constexpr UINT TB_GETROWS = WM_USER + 40;
constexpr UINT TB_SETCMDID = WM_USER + 42;
constexpr UINT TB_GETBITMAP = WM_USER + 44;
constexpr UINT TB_GETBUTTONTEXTA = WM_USER + 45;
constexpr UINT TB_SETINDENT = WM_USER + 47;
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETRECT = WM_USER + 51;
constexpr UINT TB_SETHOTIMAGELIST = WM_USER + 52;
constexpr UINT TB_GETHOTIMAGELIST = WM_USER + 53;
constexpr UINT TB_SETDISABLEDIMAGELIST = WM_USER + 54;
constexpr UINT TB_GETDISABLEDIMAGELIST = WM_USER + 55;
constexpr UINT TB_SETSTYLE = WM_USER + 56;
constexpr UINT TB_GETSTYLE = WM_USER + 57;
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;
constexpr UINT TB_SETBUTTONWIDTH = WM_USER + 59;
constexpr UINT TB_SETMAXTEXTROWS = WM_USER + 60;
constexpr UINT TB_GETTEXTROWS = WM_USER + 61;
constexpr UINT TB_GETBUTTONINFOA = WM_USER + 65;
constexpr UINT TB_SETBUTTONINFOA = WM_USER + 66;
constexpr UINT TB_HITTEST = WM_USER + 69;
constexpr UINT TB_GETHOTITEM = WM_USER + 71;
constexpr UINT TB_SETHOTITEM = WM_USER + 72;
constexpr UINT TB_MOVEBUTTON = WM_USER + 82;
constexpr UINT TB_GETMAXSIZE = WM_USER + 83;
constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;
constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;
constexpr UINT TB_GETPADDING = WM_USER + 86;
constexpr UINT TB_SETPADDING = WM_USER + 87;
constexpr UINT TB_GETSTRINGA = WM_USER + 92;
constexpr UINT TB_GETMETRICS = WM_USER + 101;
constexpr UINT TB_SETMETRICS = WM_USER + 102;

struct TBBUTTON {
  int iBitmap = 0;
  int idCommand = 0;
  BYTE fsState = 0;
  BYTE fsStyle = 0;
  BYTE bReserved[6] = {};
  DWORD_PTR dwData = 0;
  INT_PTR iString = -1;  // a pool index, -1 for none, or a pointer to a text
};

// TB_ADDBITMAP's lParam. With hInst null, nID is an HBITMAP holding wParam
// images side by side.
struct TBADDBITMAP {
  HINSTANCE hInst = nullptr;
  UINT_PTR nID = 0;
};

// TB_GETBUTTONINFOA / TB_SETBUTTONINFOA: wParam is the command id, or the
// index with TBIF_BYINDEX.
constexpr DWORD TBIF_IMAGE = 0x00000001;
constexpr DWORD TBIF_TEXT = 0x00000002;
constexpr DWORD TBIF_STATE = 0x00000004;
constexpr DWORD TBIF_STYLE = 0x00000008;
constexpr DWORD TBIF_LPARAM = 0x00000010;
constexpr DWORD TBIF_COMMAND = 0x00000020;
constexpr DWORD TBIF_SIZE = 0x00000040;
constexpr DWORD TBIF_BYINDEX = 0x80000000;

struct TBBUTTONINFOA {
  UINT cbSize = sizeof(TBBUTTONINFOA);
  DWORD dwMask = 0;
  int idCommand = 0;
  int iImage = 0;
  BYTE fsState = 0;
  BYTE fsStyle = 0;
  WORD cx = 0;
  DWORD_PTR lParam = 0;
  char* pszText = nullptr;  // set: null for no text; get: a buffer of cchText
  int cchText = 0;
};

// TB_GETMETRICS / TB_SETMETRICS.
constexpr DWORD TBMF_PAD = 0x00000001;
constexpr DWORD TBMF_BARPAD = 0x00000002;
constexpr DWORD TBMF_BUTTONSPACING = 0x00000004;

struct TBMETRICS {
  UINT cbSize = sizeof(TBMETRICS);
  DWORD dwMask = 0;
  int cxPad = 0;
  int cyPad = 0;
  int cxBarPad = 0;
  int cyBarPad = 0;
  int cxButtonSpacing = 0;
  int cyButtonSpacing = 0;
};

// Notifications.
constexpr UINT TBN_FIRST = 0u - 700u;
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10u;

// Answers to TBN_DROPDOWN.
constexpr LRESULT TBDDRET_DEFAULT = 0;
constexpr LRESULT TBDDRET_NODEFAULT = 1;
constexpr LRESULT TBDDRET_TREATPRESSED = 2;

struct NMTOOLBARA {
  NMHDR hdr;
  int iItem = 0;  // the button's command id
  TBBUTTON tbButton;
  int cchText = 0;
  char* pszText = nullptr;
  RECT rcButton;  // in the toolbar's client coordinates
};

struct NMTBCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  HBRUSH hbrMonoDither = nullptr;
  HBRUSH hbrLines = nullptr;
  HPEN hpenLines = nullptr;
  COLORREF clrText = 0;
  COLORREF clrMark = 0;
  COLORREF clrTextHighlight = 0;
  COLORREF clrBtnFace = 0;
  COLORREF clrBtnHighlight = 0;
  COLORREF clrHighlightHotTrack = 0;
  RECT rcText;
  int nStringBkMode = 0;
  int nHLStringBkMode = 0;
  int iListGap = 0;
};

// What the toolbar's last paint did with each shown button that is no
// separator, in order.
struct ToolbarButtonPaint {
  int command = 0;
  UINT item_state = 0;        // the CDIS_ flags it was painted with
  bool drawn = false;         // the default drawing ran (not CDRF_SKIPDEFAULT)
  bool post_painted = false;  // CDDS_ITEMPOSTPAINT was sent for it
};
std::vector<ToolbarButtonPaint> ToolbarPaintLog(HWND toolbar);

// The text a tooltip over button `command` shows: the button's text when
// the toolbar has TBSTYLE_TOOLTIPS and the text does not show on the
// button; "" otherwise.
std::string ToolbarTooltipText(HWND toolbar, int command);

#endif  // SNAPVINE_PLATFORM_WIN_TOOLBAR_H_

#include "toolband/tool_band_images.h"

#include <cstring>

#include "platform/win/device_context.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/image_list.h"
#include "platform/win/load_image.h"
#include "platform/win/message_queue.h"
#include "platform/win/text_drawing.h"
#include "platform/win/toolbar.h"
#include "platform/win/window.h"
#include "toolband/activation_context_scope.h"
#include "toolband/module_instance.h"
#include "toolband/tool_band_ctrl.h"
#include "toolband/tool_band_item.h"

namespace {

// The gray of one pixel. Built without contracting the products into fused
// multiply-adds (see CMakeLists.txt), so each product is rounded as the
// formula is written, and the sums go left to right.
COLORREF GrayOf(COLORREF colour) {
  double green = GetGValue(colour);
  double blue = GetBValue(colour);
  double red = GetRValue(colour);
  int lum = static_cast<int>(0.587 * green + 0.114 * blue + 0.299 * red) & 0xFF;
  int gray = (lum + static_cast<int>((255 - lum) * 0.25)) & 0xFF;
  return RGB(static_cast<BYTE>(gray), static_cast<BYTE>(gray), static_cast<BYTE>(gray));
}

bool SizeOf(HBITMAP bitmap, BITMAP* info) {
  return bitmap != nullptr && GetObjectA(bitmap, sizeof(*info), info) != 0;
}

// A memory context with `bitmap` selected for as long as it lives.
class SelectedBitmap {
 public:
  SelectedBitmap(HDC screen, HBITMAP bitmap) : context_(CreateCompatibleDC(screen)) {
    if (context_ != nullptr && bitmap != nullptr) previous_ = SelectObject(context_, bitmap);
  }
  ~SelectedBitmap() {
    if (previous_ != nullptr) SelectObject(context_, previous_);
    if (context_ != nullptr) DeleteDC(context_);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;

  bool ok() const { return previous_ != nullptr; }
  HDC context() const { return context_; }

 private:
  HDC context_;
  HGDIOBJ previous_ = nullptr;
};

// The screen's context for as long as it lives.
class ScreenContext {
 public:
  ScreenContext() : context_(GetDC(nullptr)) {}
  ~ScreenContext() {
    if (context_ != nullptr) ReleaseDC(nullptr, context_);
  }
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;

  HDC get() const { return context_; }

 private:
  HDC context_;
};

HBITMAP LoadBitmapResource(int image_id) {
  return LoadImageA(ToolBandModuleInstance(), MAKEINTRESOURCEA(static_cast<WORD>(image_id)),
                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_VGACOLOR);
}

}  // namespace

CToolBandImages::~CToolBandImages() { Destroy(); }

HIMAGELIST CToolBandImages::CreateList(int width, int height) {
  CActivationContextScope scope;
  HIMAGELIST list = ImageList_Create(width, height, ILC_MASK | ILC_COLOR32, 0, 50);
  if (list != nullptr) ImageList_SetBkColor(list, CLR_NONE);
  return list;
}

int CToolBandImages::AddItemImage(CToolBandItem* item, bool reuse, bool only_item) {
  if (item->GetKind() == kToolBandSeparator) return 1;
  int image_id = item->GetImageId();
  HBITMAP bitmap = item->GetBitmap();
  BITMAP info;
  if (image_id == 0 || !SizeOf(bitmap, &info)) return I_IMAGENONE;
  if (only_item && (item->GetFlags() & kToolBandImageMenu) != 0) {
    menu_image_id_ = image_id;  // drawn by custom draw
    return I_IMAGENONE;
  }
  CActivationContextScope scope;
  if (normal_ == nullptr) {
    SendMessageA(toolbar_, TB_SETBITMAPSIZE, 0,
                 MAKELONG(static_cast<WORD>(info.bmWidth), static_cast<WORD>(info.bmHeight)));
    normal_ = CreateList(info.bmWidth, info.bmHeight);
    if (normal_ == nullptr) return I_IMAGENONE;
    SendMessageA(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(normal_));
  } else if (reuse) {
    int found = FindImage(normal_, item);
    if (found >= 0) return found;
  }
  HBITMAP fresh = LoadToolbarBitmap(image_id);
  if (fresh == nullptr) return I_IMAGENONE;
  COLORREF transparent = item->GetTransparentColor();
  int index = ImageList_AddMasked(normal_, fresh, transparent);
  if (index < 0) return I_IMAGENONE;
  if (disabled_ == nullptr) {
    disabled_ = CreateList(info.bmWidth, info.bmHeight);
    if (disabled_ != nullptr) {
      SendMessageA(toolbar_, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(disabled_));
    }
  }
  AddDisabledImage(bitmap, info.bmWidth, info.bmHeight, transparent);
  return index;
}

void CToolBandImages::AddDisabledImage(HBITMAP bitmap, int width, int height,
                                       COLORREF transparent) {
  if (disabled_ == nullptr) return;
  HBITMAP gray = MakeGrayBitmap(bitmap, width, height, transparent);
  if (gray != nullptr) {
    bitmaps_.push_back(gray);
    ImageList_AddMasked(disabled_, gray, transparent);
  }
  // Whatever failed, the disabled list keeps step with the normal one: a
  // normal image stands in for a gray copy that could not be made, so that
  // no later disabled button shows its neighbour's image.
  int cell_width = 0;
  int cell_height = 0;
  ImageList_GetIconSize(normal_, &cell_width, &cell_height);
  for (int missing = ImageList_GetImageCount(disabled_); missing < ImageList_GetImageCount(normal_);
       ++missing) {
    HBITMAP substitute = RenderImage(normal_, missing, cell_width, cell_height, transparent);
    if (substitute == nullptr) break;
    bitmaps_.push_back(substitute);
    if (ImageList_AddMasked(disabled_, substitute, transparent) < 0) break;
  }
}

HBITMAP CToolBandImages::MakeGrayBitmap(HBITMAP bitmap, int width, int height,
                                        COLORREF transparent) {
  ScreenContext screen;
  if (screen.get() == nullptr) return nullptr;
  HBITMAP gray = CreateCompatibleBitmap(screen.get(), width, height);
  if (gray == nullptr) return nullptr;
  bool made = false;
  {
    SelectedBitmap source(screen.get(), bitmap);
    SelectedBitmap target(screen.get(), gray);
    if (source.ok() && target.ok()) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          COLORREF colour = GetPixel(source.context(), x, y);
          SetPixel(target.context(), x, y, colour == transparent ? colour : GrayOf(colour));
        }
      }
      made = true;
    }
  }
  if (!made) {
    DeleteObject(gray);
    return nullptr;
  }
  return gray;
}

bool CToolBandImages::BitmapsEqual(HBITMAP a, HBITMAP b, int width, int height) {
  if (a == b) return a != nullptr;  // one bitmap cannot be in two contexts at once
  ScreenContext screen;
  SelectedBitmap first(screen.get(), a);
  SelectedBitmap second(screen.get(), b);
  if (!first.ok() || !second.ok()) return false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (GetPixel(first.context(), x, y) != GetPixel(second.context(), x, y)) return false;
    }
  }
  return true;
}

HBITMAP CToolBandImages::RenderImage(HIMAGELIST list, int index, int width, int height,
                                     COLORREF background) {
  ScreenContext screen;
  HBITMAP rendered = CreateCompatibleBitmap(screen.get(), width, height);
  if (rendered == nullptr) return nullptr;
  bool drawn = false;
  {
    SelectedBitmap target(screen.get(), rendered);
    if (target.ok()) {
      HBRUSH brush = CreateSolidBrush(background);
      RECT all{0, 0, width, height};
      FillRect(target.context(), &all, brush);
      DeleteObject(brush);
      IMAGELISTDRAWPARAMS draw;
      draw.himl = list;
      draw.i = index;
      draw.hdcDst = target.context();
      draw.cx = width;
      draw.cy = height;
      draw.dwRop = SRCCOPY;
      drawn = ImageList_DrawIndirect(&draw) != FALSE;
    }
  }
  if (!drawn) {
    DeleteObject(rendered);
    return nullptr;
  }
  return rendered;
}

int CToolBandImages::FindImage(HIMAGELIST list, CToolBandItem* item) {
  BITMAP info;
  if (!SizeOf(item->GetBitmap(), &info)) return -1;
  int width = info.bmWidth;
  int height = info.bmHeight;
  HBITMAP fresh = LoadBitmapResource(item->GetImageId());
  HIMAGELIST single = CreateList(width, height);
  HBITMAP probe = nullptr;
  if (fresh != nullptr && single != nullptr &&
      ImageList_AddMasked(single, fresh, item->GetTransparentColor()) >= 0) {
    probe = RenderImage(single, 0, width, height, RGB(0, 0, 0));
  }
  int found = -1;
  for (int i = 0; probe != nullptr && found < 0 && i < ImageList_GetImageCount(list); ++i) {
    HBITMAP candidate = RenderImage(list, i, width, height, RGB(0, 0, 0));
    if (candidate != nullptr && BitmapsEqual(probe, candidate, width, height)) found = i;
    if (candidate != nullptr) DeleteObject(candidate);
  }
  if (probe != nullptr) DeleteObject(probe);
  if (single != nullptr) ImageList_Destroy(single);
  if (fresh != nullptr) DeleteObject(fresh);
  return found;
}

HBITMAP CToolBandImages::LoadToolbarBitmap(int image_id) {
  HBITMAP bitmap = LoadBitmapResource(image_id);
  if (bitmap != nullptr) bitmaps_.push_back(bitmap);
  return bitmap;
}

void CToolBandImages::ForgetMenuImage() {
  menu_image_id_ = 0;
  // The list holds the old menu's picture; the next menu image makes its own.
  if (menu_list_ != nullptr) ImageList_Destroy(menu_list_);
  menu_list_ = nullptr;
}

void CToolBandImages::DrawMenuImage(HDC context, const RECT& button, CToolBandItem* item,
                                    UINT item_state) {
  if (menu_image_id_ == 0) return;
  if (menu_list_ == nullptr) {
    CActivationContextScope scope;
    BITMAP info;
    if (!SizeOf(item->GetBitmap(), &info)) return;
    menu_list_ = CreateList(info.bmWidth, info.bmHeight);
    HBITMAP picture = LoadToolbarBitmap(menu_image_id_);
    if (menu_list_ == nullptr || picture == nullptr) return;
    ImageList_AddMasked(menu_list_, picture, item->GetTransparentColor());
  }
  bool pressed = (item_state & CDIS_HOT) != 0 && (item_state & CDIS_SELECTED) != 0;
  int inset = pressed ? 4 : 3;
  ImageList_Draw(menu_list_, 0, context, button.left + inset, button.top + inset, ILD_TRANSPARENT);
}

int CToolBandImages::MeasureImageMenuWidth(HWND parent, CToolBandItem* item) {
  HBITMAP bitmap = item->GetBitmap();
  BITMAP info;
  if (!SizeOf(bitmap, &info)) return -1;
  RECT client;
  GetClientRect(toolbar_, &client);
  HWND measure = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", CToolBandCtrl::kWindowStyle, 0, 0,
                                 client.right, client.bottom, parent, reinterpret_cast<HMENU>(1),
                                 ToolBandModuleInstance(), nullptr);
  if (measure == nullptr) return -1;
  SendMessageA(measure, TB_SETEXTENDEDSTYLE, 0, CToolBandCtrl::kExtendedStyle);
  SendMessageA(measure, TB_SETBITMAPSIZE, 0,
               MAKELONG(static_cast<WORD>(info.bmWidth), static_cast<WORD>(info.bmHeight)));
  TBADDBITMAP add;
  add.nID = reinterpret_cast<UINT_PTR>(bitmap);
  TBBUTTON button;
  button.iBitmap =
      static_cast<int>(SendMessageA(measure, TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&add)));
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = BTNS_DROPDOWN;
  button.iString = -1;
  SendMessageA(measure, TB_INSERTBUTTONA, 0, reinterpret_cast<LPARAM>(&button));
  RECT rect;
  int width = -1;
  if (SendMessageA(measure, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect)) != FALSE) {
    width = rect.right - rect.left - 8;
  }
  DestroyWindow(measure);
  return width;
}

int CToolBandImages::MeasureLabelWidth(HWND toolbar, HFONT font, CToolBandItem* item) {
  if (item->GetWidth() != 0) return item->GetWidth();
  const char* caption = item->GetCaption();
  if (caption == nullptr) return 8;
  SIZE extent;
  HDC context = GetDC(toolbar);
  HGDIOBJ previous = font != nullptr ? SelectObject(context, font) : nullptr;
  GetTextExtentPoint32A(context, caption, static_cast<int>(std::strlen(caption)), &extent);
  if (previous != nullptr) SelectObject(context, previous);
  ReleaseDC(toolbar, context);
  return extent.cx + 8;
}

void CToolBandImages::Destroy() {
  if (IsWindow(toolbar_)) {
    SendMessageA(toolbar_, TB_SETIMAGELIST, 0, 0);
    SendMessageA(toolbar_, TB_SETDISABLEDIMAGELIST, 0, 0);
  }
  for (HIMAGELIST* list : {&normal_, &disabled_, &menu_list_}) {
    if (*list != nullptr) ImageList_Destroy(*list);
    *list = nullptr;
  }
  for (HBITMAP bitmap : bitmaps_) DeleteObject(bitmap);
  bitmaps_.clear();
}

#ifndef SNAPVINE_TOOLBAND_TOOL_BAND_IMAGES_H_
#define SNAPVINE_TOOLBAND_TOOL_BAND_IMAGES_H_

// The images of one toolbar window: the normal image list, shown while a
// button is enabled, and the disabled one, which holds a washed-out gray
// copy of every normal image, index for index; the bitmaps loaded for them;
// and the picture of a leading image menu, kept out of the lists and drawn
// by custom draw.
//
// The gray copy: a pixel of the transparent colour stays; any other becomes
// gray in its three channels, with lum = int(0.587 G + 0.114 B + 0.299 R) and
// gray = lum + int((255 - lum) x 0.25), each kept to 8 bits, computed in
// double in that order. When no gray copy can be made, the normal image goes
// into the disabled list in its place, so that the lists stay aligned.
//
// Ownership: the object owns its image lists and bitmaps and destroys them in
// Destroy (or when it goes), after taking the lists from the toolbar. Item
// bitmaps are read, never kept.
//
// Threads: the toolbar window's thread.

#include <vector>

#include "platform/win/gdi_types.h"
#include "platform/win/win_types.h"

class CToolBandItem;

class CToolBandImages {
 public:
  // The images of toolbar window `toolbar`, which gets the lists as they
  // are made.
  explicit CToolBandImages(HWND toolbar) : toolbar_(toolbar) {}
  ~CToolBandImages();
  CToolBandImages(const CToolBandImages&) = delete;
  CToolBandImages& operator=(const CToolBandImages&) = delete;

  // The index of `item`'s image in the normal list for its button: 1 for a
  // separator (its button's width), I_IMAGENONE for an item without an
  // image and for the toolbar's `only_item` when that is an image menu (its
  // picture becomes the menu image). Otherwise a fresh copy of the image
  // is added to the normal list and its gray copy to the disabled one; with
  // `reuse`, an equal image already in the normal list is answered instead.
  int AddItemImage(CToolBandItem* item, bool reuse, bool only_item);
  // The image id whose picture custom draw shows; 0 for none.
  int menu_image_id() const { return menu_image_id_; }
  // The toolbar's items are gone: no menu image any more.
  void ForgetMenuImage();
  // Draws the menu image for `item` into `context` inside `button`: 4 pixels
  // in when the button is hot and pressed (`item_state` CDIS_HOT and
  // CDIS_SELECTED), else 3.
  void DrawMenuImage(HDC context, const RECT& button, CToolBandItem* item, UINT item_state);
  // The width of an image menu's button: the width a temporary toolbar in
  // `parent` gives a drop-down button of `item`'s image, less 8; -1 when
  // the item has no image.
  int MeasureImageMenuWidth(HWND parent, CToolBandItem* item);
  // The width of a label: its own width when set, else its caption's width
  // in `font` plus 8 (8 without a caption).
  static int MeasureLabelWidth(HWND toolbar, HFONT font, CToolBandItem* item);

  // Takes the lists from the toolbar, destroys them and deletes the bitmaps.
  void Destroy();

  // A new bitmap of `width` x `height` holding the gray copy of `bitmap`;
  // null when `bitmap` cannot be read.
  static HBITMAP MakeGrayBitmap(HBITMAP bitmap, int width, int height, COLORREF transparent);
  // Whether the first `width` x `height` pixels of `a` and `b` are equal.
  static bool BitmapsEqual(HBITMAP a, HBITMAP b, int width, int height);
  // The first image of `list` drawn as `item`'s image is drawn, or -1.
  int FindImage(HIMAGELIST list, CToolBandItem* item);
  // A fresh copy of bitmap `image_id`, kept until Destroy; null when it
  // cannot be loaded.
  HBITMAP LoadToolbarBitmap(int image_id);

  HIMAGELIST normal_list() const { return normal_; }
  HIMAGELIST disabled_list() const { return disabled_; }

 private:
  HIMAGELIST CreateList(int width, int height);
  // Image `index` of `list`, drawn into a new `width` x `height` bitmap
  // filled with `background`, which its masked pixels keep; null when it
  // cannot be drawn.
  static HBITMAP RenderImage(HIMAGELIST list, int index, int width, int height,
                             COLORREF background);
  // The gray copy of `bitmap`, or a stand-in that keeps the lists aligned.
  void AddDisabledImage(HBITMAP bitmap, int width, int height, COLORREF transparent);

  const HWND toolbar_;
  HIMAGELIST normal_ = nullptr;
  HIMAGELIST disabled_ = nullptr;
  HIMAGELIST menu_list_ = nullptr;
  int menu_image_id_ = 0;
  std::vector<HBITMAP> bitmaps_;
};

#endif  // SNAPVINE_TOOLBAND_TOOL_BAND_IMAGES_H_

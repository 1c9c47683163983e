// The toolbar's images: the washed-out gray copies, pixel by pixel; the two
// image lists kept index for index, a failed gray copy included; images
// found again when an item's image changes; the leading image menu drawn by
// custom draw; the widths of image menus and labels.

#include "toolband/tool_band_images.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/win/custom_draw.h"
#include "platform/win/device_context.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/image_list.h"
#include "platform/win/reflection.h"
#include "testing/bitmap_pixels.h"
#include "toolband/item_factories.h"
#include "toolband/test_toolbar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing_support::Canvas;
using testing_support::MakeBitmap;
using testing_support::ReadPixels;
using toolband_testing::TestCommand;
using toolband_testing::ToolbarTest;

constexpr COLORREF kTransparent = RGB(240, 240, 226);

COLORREF Gray(BYTE level) { return RGB(level, level, level); }

// Each colour against its gray copy, worked out by hand from the formula:
// lum = int(0.587 G + 0.114 B + 0.299 R), gray = lum + int((255 - lum) / 4).
TEST(MakeGrayBitmapTest, WashesEachPixelOutByTheFormulaAndKeepsTheTransparentOnes) {
  struct Case {
    COLORREF colour;
    COLORREF gray;
  };
  const Case cases[] = {
      {kTransparent, kTransparent},     // kept as it is
      {RGB(0, 0, 0), Gray(63)},         // 0 + int(63.75)
      {RGB(255, 255, 255), Gray(255)},  // lum 255 (254.99... is not below it)
      {RGB(255, 0, 0), Gray(120)},      // lum 76
      {RGB(0, 255, 0), Gray(175)},      // lum 149
      {RGB(0, 0, 255), Gray(85)},       // lum 29
      {RGB(200, 100, 50), Gray(156)},   // lum 124
      {RGB(23, 23, 23), Gray(80)},      // lum 22.999...: 22, so 22 + 58
      {RGB(254, 254, 254), Gray(253)},  // lum 253.999...: 253, so 253 + 0
      {RGB(128, 128, 128), Gray(159)},  // lum 128
  };
  std::vector<COLORREF> colours;
  std::vector<COLORREF> grays;
  for (const Case& c : cases) {
    colours.push_back(c.colour);
    grays.push_back(c.gray);
  }
  // Two rows, so that rows and columns are both walked.
  colours.insert(colours.end(), colours.begin(), colours.end());
  grays.insert(grays.end(), grays.begin(), grays.end());
  int width = static_cast<int>(std::size(cases));
  HBITMAP bitmap = MakeBitmap(width, 2, colours);
  HBITMAP gray = CToolBandImages::MakeGrayBitmap(bitmap, width, 2, kTransparent);
  ASSERT_NE(nullptr, gray);
  EXPECT_THAT(ReadPixels(gray), ElementsAreArray(grays));
  EXPECT_THAT(ReadPixels(bitmap), ElementsAreArray(colours)) << "the source is left alone";
  DeleteObject(gray);
  DeleteObject(bitmap);
}

TEST(MakeGrayBitmapTest, ABitmapThatCannotBeReadGivesNoCopy) {
  HBITMAP bitmap = MakeBitmap(2, 1, {RGB(1, 2, 3), RGB(4, 5, 6)});
  HDC holder = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(holder, bitmap);  // a bitmap is in one context at a time
  EXPECT_EQ(nullptr, CToolBandImages::MakeGrayBitmap(bitmap, 2, 1, kTransparent));
  SelectObject(holder, previous);
  DeleteDC(holder);
  EXPECT_EQ(nullptr, CToolBandImages::MakeGrayBitmap(nullptr, 2, 1, kTransparent));
  DeleteObject(bitmap);
}

TEST(BitmapsEqualTest, ComparesTheGivenAreaPixelByPixel) {
  HBITMAP a = MakeBitmap(2, 1, {RGB(1, 2, 3), RGB(4, 5, 6)});
  HBITMAP b = MakeBitmap(2, 1, {RGB(1, 2, 3), RGB(4, 5, 7)});
  EXPECT_TRUE(CToolBandImages::BitmapsEqual(a, a, 2, 1));
  EXPECT_FALSE(CToolBandImages::BitmapsEqual(a, b, 2, 1));
  EXPECT_TRUE(CToolBandImages::BitmapsEqual(a, b, 1, 1));
  DeleteObject(a);
  DeleteObject(b);
}

class ToolBandImagesTest : public ToolbarTest {
 protected:
  HIMAGELIST NormalList() {
    return reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd_, TB_GETIMAGELIST, 0, 0));
  }
  HIMAGELIST DisabledList() {
    return reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd_, TB_GETDISABLEDIMAGELIST, 0, 0));
  }
  // Image `index` of `list` drawn over `background`.
  std::vector<COLORREF> Drawn(HIMAGELIST list, int index, int width, int height,
                              COLORREF background) {
    Canvas canvas(width, height, background);
    ImageList_Draw(list, index, canvas.context(), 0, 0, ILD_TRANSPARENT);
    return canvas.Pixels();
  }
  // A button whose command shows bitmap `id`.
  CToolBandItem* ImageButton(const std::string& name, WORD id) {
    TestCommand* command = Command(name);
    command->SetImage(id, kTransparent);
    return Add(CreateButton(command, name.c_str()));
  }
};

TEST_F(ToolBandImagesTest, ADisabledButtonShowsTheGrayCopyOfItsImage) {
  const COLORREF background = RGB(9, 9, 9);
  bitmaps_.Put(203, 4, 1, {kTransparent, RGB(0, 0, 0), RGB(255, 0, 0), RGB(200, 100, 50)});
  CToolBandItem* button = ImageButton("Next", 203);
  EXPECT_EQ(0, ButtonAt(0).iBitmap);
  EXPECT_THAT(Drawn(NormalList(), 0, 4, 1, background),
              ElementsAre(background, RGB(0, 0, 0), RGB(255, 0, 0), RGB(200, 100, 50)));
  EXPECT_THAT(Drawn(DisabledList(), 0, 4, 1, background),
              ElementsAre(background, Gray(63), Gray(120), Gray(156)));

  Command("Next")->SetEnabled(false);
  EXPECT_EQ(0, StateOf(button->GetId()) & TBSTATE_ENABLED) << "the toolbar shows the gray copy";
}

TEST_F(ToolBandImagesTest, AFailedGrayCopyKeepsTheListsAlignedWithTheNormalImageInItsPlace) {
  bitmaps_.PutPlain(203, 2, 2, RGB(10, 20, 30));
  bitmaps_.PutPlain(204, 2, 2, RGB(40, 50, 60));
  bitmaps_.PutPlain(205, 2, 2, RGB(70, 80, 90));
  ImageButton("First", 203);
  TestCommand* second = Command("Second");
  second->SetImage(204, kTransparent);
  // The command's bitmap is held in another context: it cannot be read for
  // its gray copy.
  HDC holder = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(holder, second->GetBitmap());
  Add(CreateButton(second, "Second"));
  SelectObject(holder, previous);
  DeleteDC(holder);
  ImageButton("Third", 205);

  EXPECT_EQ(3, ImageList_GetImageCount(NormalList()));
  EXPECT_EQ(3, ImageList_GetImageCount(DisabledList()));
  EXPECT_THAT(Drawn(DisabledList(), 0, 2, 2, 0), ElementsAreArray(std::vector(4, Gray(77))));
  EXPECT_THAT(Drawn(DisabledList(), 1, 2, 2, 0), ElementsAreArray(std::vector(4, RGB(40, 50, 60))))
      << "the normal image stands in";
  EXPECT_THAT(Drawn(DisabledList(), 2, 2, 2, 0), ElementsAreArray(std::vector(4, Gray(122))))
      << "the third button's gray copy is still its own";
}

TEST_F(ToolBandImagesTest, EqualImagesAreAddedTwiceWhileBuildingAndFoundAgainOnAChange) {
  bitmaps_.PutPlain(203, 2, 2, RGB(10, 20, 30));
  bitmaps_.PutPlain(204, 2, 2, RGB(10, 20, 30));  // the same pixels under another id
  bitmaps_.PutPlain(205, 2, 2, RGB(90, 90, 90));
  bitmaps_.PutPlain(206, 2, 2, RGB(1, 1, 1));
  ImageButton("Play", 203);
  CToolBandItem* stop = ImageButton("Stop", 203);
  EXPECT_EQ(0, ButtonAt(0).iBitmap);
  EXPECT_EQ(1, ButtonAt(1).iBitmap);
  ImageButton("Other", 205);
  EXPECT_EQ(3, ImageList_GetImageCount(NormalList()));

  Command("Stop")->SetImage(204, kTransparent);
  EXPECT_EQ(0, ButtonAt(1).iBitmap) << "an equal image is used again";
  EXPECT_EQ(3, ImageList_GetImageCount(NormalList()));
  Command("Stop")->SetImage(206, kTransparent);
  EXPECT_EQ(3, ButtonAt(1).iBitmap) << "a new image is added";
  EXPECT_EQ(4, ImageList_GetImageCount(NormalList()));
  EXPECT_EQ(4, ImageList_GetImageCount(DisabledList()));
  EXPECT_EQ(206, stop->GetImageId());
}

TEST_F(ToolBandImagesTest, ButtonsWithoutAnImageShowTheirCaptionAndSeparatorsTheirWidth) {
  Add(CreateButton(Command("Go"), "Go"));
  Add(CreateSeparator());
  EXPECT_EQ(I_IMAGENONE, ButtonAt(0).iBitmap);
  EXPECT_EQ(BTNS_AUTOSIZE | BTNS_SHOWTEXT, ButtonAt(0).fsStyle);
  EXPECT_EQ(1, ButtonAt(1).iBitmap);
  EXPECT_EQ(nullptr, NormalList());
}

TEST_F(ToolBandImagesTest, TheLeadingImageMenuIsDrawnByCustomDrawAtItsPressedOffset) {
  const COLORREF blue = RGB(0, 0, 255);
  bitmaps_.Put(202, 3, 2, {kTransparent, blue, blue, blue, blue, blue});
  // The image menu: no command of its own (bound to a command that does
  // nothing), its image from the layout.
  std::unique_ptr<CToolBandItem> item = CreateMenu(Command("Nop"), nullptr);
  item->SetImageId(202);
  item->SetStyle(kToolBandImageGiven);
  item->SetFlags(kToolBandImageMenu | kToolBandNoCommand);
  CToolBandItem* menu = Add(std::move(item));
  TBBUTTON button = ButtonAt(0);
  EXPECT_EQ(I_IMAGENONE, button.iBitmap);
  EXPECT_EQ(BTNS_WHOLEDROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, button.fsStyle);
  EXPECT_EQ(TBSTATE_ENABLED, button.fsState);
  EXPECT_EQ(202, toolbar_->images().menu_image_id());
  EXPECT_EQ(nullptr, NormalList()) << "the picture is kept out of the lists";
  // A drop-down button of a 3-pixel image in a temporary toolbar: padding 7,
  // image 3, arrow 14, less 8.
  EXPECT_EQ(16, menu->GetWidth());

  struct Case {
    UINT state;
    int inset;
  };
  for (Case c : {Case{0, 3}, Case{CDIS_HOT, 3}, Case{CDIS_HOT | CDIS_SELECTED, 4}}) {
    SCOPED_TRACE(c.state);
    Canvas canvas(10, 10, RGB(255, 255, 255));
    NMTBCUSTOMDRAW draw;
    draw.nmcd.hdr.hwndFrom = hwnd_;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwItemSpec = static_cast<UINT_PTR>(menu->GetId());
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    EXPECT_EQ(CDRF_NOTIFYPOSTPAINT,
              SendMessageA(hwnd_, OCM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)));
    draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    draw.nmcd.hdc = canvas.context();
    draw.nmcd.rc = RECT{1, 1, 9, 9};
    draw.nmcd.uItemState = c.state;
    EXPECT_EQ(CDRF_DODEFAULT, SendMessageA(hwnd_, OCM_NOTIFY, 0, reinterpret_cast<LPARAM>(&draw)));
    int x = 1 + c.inset;
    int y = 1 + c.inset;
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(x, y)) << "the transparent corner";
    EXPECT_EQ(blue, canvas.At(x + 1, y));
    EXPECT_EQ(blue, canvas.At(x, y + 1));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(x + 3, y)) << "nothing beyond the image";
  }

  // Painted by the toolbar, once placed: the menu is post-painted.
  Place(300);
  PaintWindow(hwnd_);
  std::vector<ToolbarButtonPaint> painted = ToolbarPaintLog(hwnd_);
  ASSERT_EQ(1u, painted.size());
  EXPECT_TRUE(painted[0].drawn);
  EXPECT_TRUE(painted[0].post_painted);
}

TEST_F(ToolBandImagesTest, AnImageMenuThatIsNotTheOnlyItemGetsItsImageIntoTheList) {
  bitmaps_.PutPlain(202, 3, 2, RGB(0, 0, 255));
  Add(CreateButton(Command("A"), "A"));
  std::unique_ptr<CToolBandItem> item = CreateMenu(Command("Nop"), nullptr);
  item->SetImageId(202);
  item->SetFlags(kToolBandImageMenu | kToolBandNoCommand);
  Add(std::move(item));
  EXPECT_EQ(0, ButtonAt(1).iBitmap);
  EXPECT_EQ(0, toolbar_->images().menu_image_id());
  EXPECT_EQ(1, ImageList_GetImageCount(NormalList()));
}

TEST_F(ToolBandImagesTest, ALabelIsItsCaptionsWidthPlusEightOrItsOwnWidth) {
  // The toolbar's font: 13-pixel lines, 5 pixels a character.
  CToolBandItem* plain = Add(CreateLabel(nullptr, nullptr));
  CToolBandItem* captioned = Add(CreateLabel(nullptr, "Abc"));
  std::unique_ptr<CToolBandItem> item = CreateLabel(nullptr, "Abc");
  item->SetWidth(40);
  CToolBandItem* wide = Add(std::move(item));
  EXPECT_EQ(8, plain->GetWidth());
  EXPECT_EQ(23, captioned->GetWidth());
  EXPECT_EQ(40, wide->GetWidth());
}

}  // namespace

// The product's resources as the band library carries them: the layout
// document read by the framework's reader, the toolbar's bitmaps decoded,
// the About page with its logos.

#include <string>

#include "engine/common/image_size.h"
#include "gtest/gtest.h"
#include "platform/files/module_path.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/load_image.h"
#include "platform/win/module_resources.h"
#include "testing/temp_dir.h"
#include "toolband/layout_record.h"
#include "toolband/layout_xml.h"

// Finds a resource's bytes by name and reports their count. Its address also serves the tests
// below as a marker for the module that carries the resources.
extern "C" const unsigned char* SnapvineFindResource(const char* resource, size_t* size);

namespace {

// Copies exactly size bytes, so zero bytes inside a GIF survive. A missing resource gives an empty
// string, which then fails the caller's checks on its content.
std::string Resource(const char* name) {
  size_t size = 0;
  const unsigned char* bytes = SnapvineFindResource(name, &size);
  return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), size) : "";
}

TEST(ProductResourcesTest, TheLayoutPlacesTheCommandsInTheirOrder) {
  std::string module = ModulePathOf(reinterpret_cast<const void*>(&SnapvineFindResource));
  int error = 0;
  std::optional<ToolBandLayout> layout =
      ReadLayoutXml("res://" + module + "/ToolBandLayout.xml", &error);
  ASSERT_TRUE(layout.has_value()) << error;
  // The leading menu is an image menu (no command: ToolBand.Nop, as the
  // separators); the Zoom button is a toggle; the Info box auto-sizes and
  // takes no typed text.
  EXPECT_EQ(FormatLayoutString(*layout),
            "7;"
            "ToolBand.Nop;6;2;(default);0;1073741828;202;"
            "Snapvine.Home;2;0;Vododu Home Page;0;0;0;"
            "Snapvine.Help;2;0;Help...;0;0;0;"
            "Snapvine.Options;2;0;Options...;0;0;0;"
            "ToolBand.ToolbarLayout;2;0;Customize...;0;0;0;"
            "ToolBand.Uninstall;2;0;Uninstall...;0;0;0;"
            "(separator);0;0;(default);0;1073741824;0;"
            "Snapvine.About;2;0;About...;0;0;0;"
            "(end-menu);-1;-1;(default);0;0;0;"
            "Snapvine.PreviousPicture;2;2;Previous Picture;0;0;203;"
            "Snapvine.NextPicture;2;2;Next Picture;0;0;204;"
            "Snapvine.DeletePicture;2;2;Delete Picture;0;0;205;"
            "(separator);0;0;(default);0;1073741824;0;"
            "Snapvine.PreviousGallery;2;2;Previous Gallery;0;0;206;"
            "Snapvine.NextGallery;2;2;Next Gallery;0;0;207;"
            "Snapvine.DeleteGallery;2;2;Delete Gallery;0;0;208;"
            "(separator);0;0;(default);0;1073741824;0;"
            "Snapvine.Zoom;2;2;Fit Picture To Window;0;8;209;"
            "(separator);0;0;(default);0;1073741824;0;"
            "Snapvine.Info;5;0;Info;50;3;0;"
            "Snapvine.Go;2;2;Go;0;0;210;"
            "(separator);0;0;(default);0;1073741824;0;"
            "Snapvine.Status;4;0;Status;100;0;0;"
            "Snapvine.Play;2;2;Download;0;0;211;"
            "(end-bar);-1;-1;(default);0;0;0;");
}

TEST(ProductResourcesTest, TheToolbarsBitmapsAre24BitsOfTheirSizes) {
  HINSTANCE module = ModuleInstanceOf(reinterpret_cast<const void*>(&SnapvineFindResource));
  ASSERT_NE(module, nullptr);
  // The range runs from the menu's 202 through the layout's buttons to Play's three faces, 211 to
  // 213.
  for (WORD id = 202; id <= 213; ++id) {
    SCOPED_TRACE(id);
    // Zero width and height keep the stored size, and LR_CREATEDIBSECTION keeps the stored colour
    // depth. Without that flag the bitmap could take the display's depth and the 24-bit check
    // would mean nothing.
    HBITMAP bitmap = LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                LR_CREATEDIBSECTION | LR_VGACOLOR);
    ASSERT_NE(bitmap, nullptr) << LastLoadImageError();
    BITMAP info;
    // GetObjectA returns the number of bytes it filled in, so a full BITMAP must come back before
    // its fields are read.
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    // Only the leading menu's image is wide; the buttons use 16 by 16.
    EXPECT_EQ(info.bmWidth, id == 202 ? 41 : 16);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmBitsPixel, 24);
    // The loaded bitmap belongs to this code and must be freed in each round.
    DeleteObject(bitmap);
  }
}

TEST(ProductResourcesTest, TheAboutPageAndItsLogos) {
  std::string page = Resource("about.htm");
  EXPECT_NE(page.find("<title>About Snapvine Toolbar</title>"), std::string::npos);
  EXPECT_NE(page.find("Snapvine Toolbar for Microsoft Internet Explorer."), std::string::npos);
  EXPECT_NE(page.find("Version: 1.2.04"), std::string::npos);
  EXPECT_NE(page.find("scroll=\"no\""), std::string::npos);
  // GetImageSize takes a file path, so each logo is written to a temporary directory before it is
  // measured.
  testing_support::TempDir dir;
  struct Logo {
    const char* name;
    int32_t width, height;
  };
  for (const Logo& logo :
       {Logo{"VododuLogoSmall.gif", 320, 32}, Logo{"ToolbarLogoSmall.gif", 19, 18}}) {
    SCOPED_TRACE(logo.name);
    // The page must refer to the logo by the very name it is stored under, or the image would not
    // be found.
    EXPECT_NE(page.find(std::string("src=\"") + logo.name + "\""), std::string::npos);
    ASSERT_TRUE(dir.WriteFile(logo.name, Resource(logo.name)));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(GetImageSize(dir.Join(logo.name).c_str(), &width, &height));
    EXPECT_EQ(width, logo.width);
    EXPECT_EQ(height, logo.height);
  }
}

}  // namespace

#include "testing/picture_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {
namespace {

uint32_t LittleEndianAt(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

TEST(PictureFixtures, PngEndsWithTheStandardEndChunk) {
  // The end chunk's checksum is the same in every PNG file.
  std::string png = MakePng(3, 2);
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
}

TEST(PictureFixtures, BmpRowsArePaddedToFourBytes) {
  // 5 pixels of 3 bytes take 16 bytes a row.
  std::string bmp = MakeBmp(5, -3);
  EXPECT_EQ(bmp.size(), 54u + 16 * 3);
  EXPECT_EQ(LittleEndianAt(bmp, 2), bmp.size());
  EXPECT_EQ(static_cast<int32_t>(LittleEndianAt(bmp, 22)), -3);
}

TEST(PictureFixtures, JpegLayouts) {
  std::string baseline = MakeJpeg(8, 8);
  std::string progressive = MakeJpeg(8, 8, JpegLayout::kProgressive);
  std::string exif = MakeJpeg(8, 8, JpegLayout::kExifBeforeFrame);
  for (const std::string* jpeg : {&baseline, &progressive, &exif}) {
    EXPECT_EQ(jpeg->substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(jpeg->substr(jpeg->size() - 2), "\xFF\xD9");
  }
  EXPECT_EQ(baseline.substr(JpegHeaderLength(baseline) - 8, 1), "\xC0");
  EXPECT_EQ(progressive.substr(JpegHeaderLength(progressive) - 8, 1), "\xC2");
  size_t app1 = exif.find("\xFF\xE1");
  EXPECT_EQ(exif.substr(app1 + 4, 6), std::string("Exif\0\0", 6));
  EXPECT_LT(app1, JpegHeaderLength(exif));
  EXPECT_EQ(exif.substr(JpegHeaderLength(exif) - 11, 3), "\xFF\xFF\xFF");
  EXPECT_EQ(MakeJpeg(8, 8), baseline) << "the same arguments give the same bytes";
}

TEST(PictureFixtures, GifEndsWithItsTrailer) {
  std::string gif = MakeGif(4, 3);
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  EXPECT_EQ(gif.substr(gif.size() - 2), std::string("\0;", 2));
}

}  // namespace
}  // namespace testing_support

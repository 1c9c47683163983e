#include "engine/common/image_size.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/common/picture_types.h"
#include "testing/picture_fixtures.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::JpegHeaderLength;
using testing_support::JpegLayout;
using testing_support::MakeBmp;
using testing_support::MakeGif;
using testing_support::MakeJpeg;
using testing_support::MakePng;
using testing_support::TempDir;

using Reader = bool (*)(const char*, int32_t*, int32_t*);

constexpr int32_t kUntouched = -7777;

// The picture type a file reader stands for.
int TypeOf(Reader reader) {
  return reader == GetJpegSize  ? kPictureJpeg
         : reader == GetGifSize ? kPictureGif
         : reader == GetPngSize ? kPicturePng
                                : kPictureBmp;
}

struct Fixture {
  const char* name;
  Reader reader;
  std::string bytes;
  int32_t width;
  int32_t height;
  size_t header_length;
};

// Small pictures of every kind; with `large`, also pictures at the limits
// of the formats' fields.
std::vector<Fixture> Fixtures(bool large) {
  std::vector<Fixture> fixtures;
  auto jpeg = [&](const char* name, int width, int height, JpegLayout layout) {
    std::string bytes = MakeJpeg(width, height, layout);
    fixtures.push_back({name, GetJpegSize, bytes, width, height, JpegHeaderLength(bytes)});
  };
  jpeg("baseline.jpg", 33, 17, JpegLayout::kBaseline);
  jpeg("progressive.jpg", 64, 48, JpegLayout::kProgressive);
  jpeg("exif.jpg", 17, 9, JpegLayout::kExifBeforeFrame);
  fixtures.push_back({"picture.gif", GetGifSize, MakeGif(30, 2), 30, 2, 10});
  fixtures.push_back({"picture.png", GetPngSize, MakePng(7, 10), 7, 10, 24});
  fixtures.push_back({"picture.bmp", GetBmpSize, MakeBmp(5, 3), 5, 3, 26});
  fixtures.push_back({"topdown.bmp", GetBmpSize, MakeBmp(4, -9), 4, -9, 26});
  if (large) {
    jpeg("tall.jpg", 1, 65535, JpegLayout::kExifBeforeFrame);
    jpeg("wide.jpg", 65535, 1, JpegLayout::kProgressive);
    fixtures.push_back({"wide.gif", GetGifSize, MakeGif(65535, 1), 65535, 1, 10});
    fixtures.push_back({"tall.png", GetPngSize, MakePng(1, 70000), 1, 70000, 24});
    fixtures.push_back({"wide.bmp", GetBmpSize, MakeBmp(70000, -1), 70000, -1, 26});
  }
  return fixtures;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

TEST(PictureSize, WholeFixturesGiveTheirSize) {
  TempDir dir;
  for (const Fixture& f : Fixtures(true)) {
    ASSERT_TRUE(dir.WriteFile(f.name, f.bytes));
    int32_t width = kUntouched;
    int32_t height = kUntouched;
    EXPECT_TRUE(f.reader(dir.Join(f.name).c_str(), &width, &height)) << f.name;
    EXPECT_EQ(width, f.width) << f.name;
    EXPECT_EQ(height, f.height) << f.name;
    // The same through the extension.
    width = height = kUntouched;
    EXPECT_TRUE(GetImageSize(dir.Join(f.name).c_str(), &width, &height)) << f.name;
    EXPECT_EQ(width, f.width) << f.name;
    EXPECT_EQ(height, f.height) << f.name;
  }
}

TEST(PictureSize, EveryTruncationBeforeTheHeaderEndFailsCleanly) {
  // Each prefix of each fixture, written as a file of its own: shorter than
  // the header, the reader fails and leaves the outputs alone; from the
  // header's end on, it gives the size.
  TempDir dir;
  for (const Fixture& f : Fixtures(false)) {
    ASSERT_GT(f.header_length, 0u) << f.name;
    std::string path = dir.Join(f.name);
    for (size_t length = 0; length <= f.bytes.size(); ++length) {
      ASSERT_TRUE(WriteBytes(path, f.bytes.substr(0, length)));
      int32_t width = kUntouched;
      int32_t height = kUntouched;
      bool found = f.reader(path.c_str(), &width, &height);
      // The same prefix in memory says that it ended too soon.
      int32_t memory_width = kUntouched;
      int32_t memory_height = kUntouched;
      bool cut_short = false;
      bool found_in_memory = GetPictureSizeOfBytes(TypeOf(f.reader), f.bytes.data(), length, &memory_width,
                                                   &memory_height, &cut_short);
      if (length < f.header_length) {
        ASSERT_FALSE(found) << f.name << " cut at " << length;
        ASSERT_EQ(width, kUntouched) << f.name << " cut at " << length;
        ASSERT_EQ(height, kUntouched) << f.name << " cut at " << length;
        ASSERT_FALSE(found_in_memory) << f.name << " cut at " << length;
        ASSERT_TRUE(cut_short) << f.name << " cut at " << length;
        ASSERT_EQ(memory_width, kUntouched) << f.name << " cut at " << length;
      } else {
        ASSERT_TRUE(found) << f.name << " cut at " << length;
        ASSERT_EQ(width, f.width);
        ASSERT_EQ(height, f.height);
        ASSERT_TRUE(found_in_memory) << f.name << " cut at " << length;
        ASSERT_FALSE(cut_short);
        ASSERT_EQ(memory_width, f.width);
        ASSERT_EQ(memory_height, f.height);
      }
    }
  }
}

std::string WithByte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// `bytes` with `values` written over it from `at` on.
std::string WithBytes(std::string bytes, size_t at, std::initializer_list<int> values) {
  for (int value : values) bytes[at++] = static_cast<char>(value);
  return bytes;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

struct HeaderCase {
  const char* name;
  Reader reader;
  std::string bytes;
  bool found;
  int32_t width;
  int32_t height;
};

class PictureHeaders : public testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaders, Result) {
  const HeaderCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("file", c.bytes));
  int32_t width = kUntouched;
  int32_t height = kUntouched;
  EXPECT_EQ(c.reader(dir.Join("file").c_str(), &width, &height), c.found) << c.name;
  EXPECT_EQ(width, c.found ? c.width : kUntouched) << c.name;
  EXPECT_EQ(height, c.found ? c.height : kUntouched) << c.name;
  // The same bytes in memory give the same answer.
  width = height = kUntouched;
  EXPECT_EQ(GetPictureSizeOfBytes(TypeOf(c.reader), c.bytes.data(), c.bytes.size(), &width, &height,
                                  nullptr),
            c.found)
      << c.name;
  EXPECT_EQ(width, c.found ? c.width : kUntouched) << c.name;
}

TEST(PictureSize, OnlyBytesThatEndTooSoonAreCutShort) {
  struct Case {
    const char* name;
    int type;
    std::string bytes;
    bool cut_short;
  };
  const Case cases[] = {
      {"wrong signature", kPicturePng, WithByte(MakePng(3, 4), 1, 'X'), false},
      {"size no picture has", kPictureGif, MakeGif(3, 0), false},
      {"scan before the frame", kPictureJpeg, Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), false},
      {"segment past the end", kPictureJpeg, Bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x10, 0, 1, 2}), true},
      {"no bytes", kPictureBmp, "", true},
      {"no picture type", 0, MakePng(3, 4), false},
  };
  for (const Case& c : cases) {
    int32_t width = kUntouched;
    int32_t height = kUntouched;
    bool cut_short = !c.cut_short;
    EXPECT_FALSE(GetPictureSizeOfBytes(c.type, c.bytes.data(), c.bytes.size(), &width, &height,
                                       &cut_short))
        << c.name;
    EXPECT_EQ(cut_short, c.cut_short) << c.name;
    EXPECT_EQ(width, kUntouched) << c.name;
  }
}

std::string Jpeg() { return MakeJpeg(20, 10); }
// The marker byte of the frame header.
size_t FrameMarker() { return JpegHeaderLength(Jpeg()) - 8; }

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureHeaders,
    testing::Values(
        HeaderCase{"empty jpeg", GetJpegSize, "", false, 0, 0},
        HeaderCase{"no start of image", GetJpegSize, WithByte(Jpeg(), 1, '\xD9'), false, 0, 0},
        // Scan before any frame header.
        HeaderCase{"scan first", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 6}),
                   false, 0, 0},
        HeaderCase{"end of image first", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 6}), false, 0, 0},
        // Segment lengths below 2 abandon the header.
        HeaderCase{"length 0", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 6}), false, 0, 0},
        HeaderCase{"length 1", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 6}), false, 0, 0},
        HeaderCase{"length 2 skips nothing", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 6}), true, 6, 5},
        // A segment whose length runs past the end of the file.
        HeaderCase{"length past the end", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 1, 2, 3}), false, 0, 0},
        // DHT (C4), JPG (C8) and DAC (CC) are segments, not frame headers.
        HeaderCase{"C4 C8 CC skipped", GetJpegSize,
                   Bytes({0xFF, 0xD8, 0xFF, 0xC4, 0, 6, 0, 9, 0, 9, 0xFF, 0xC8, 0, 2, 0xFF, 0xCC, 0, 3, 1,
                          0xFF, 0xCF, 0, 11, 8, 0, 5, 0, 6}),
                   true, 6, 5},
        HeaderCase{"bytes before a marker and fill bytes", GetJpegSize,
                   Bytes({0xFF, 0xD8, 0x00, 0x42, 0xFF, 0xFF, 0xFF, 0xC1, 0, 11, 8, 1, 2, 3, 4}), true, 0x0304, 0x0102},
        HeaderCase{"only fill bytes", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF}), false, 0, 0},
        HeaderCase{"frame marker changed to a scan", GetJpegSize, WithByte(Jpeg(), FrameMarker(), '\xDA'), false, 0, 0},
        HeaderCase{"gif signature", GetGifSize, WithByte(MakeGif(3, 4), 2, 'X'), false, 0, 0},
        HeaderCase{"gif of 8 bytes", GetGifSize, MakeGif(3, 4).substr(0, 8), false, 0, 0},
        HeaderCase{"gif any version", GetGifSize, std::string("GIFxyz\x05\x01\x06\x02", 10), true, 0x105, 0x206},
        HeaderCase{"png signature", GetPngSize, WithByte(MakePng(3, 4), 7, '\x0B'), false, 0, 0},
        // The first chunk's type is not examined.
        HeaderCase{"png first chunk not IHDR", GetPngSize, WithByte(MakePng(3, 4), 12, 'X'), true, 3, 4},
        // Sizes that no valid picture has count as unknown.
        HeaderCase{"png width above 2^31", GetPngSize,
                   WithByte(WithByte(MakePng(3, 4), 16, '\xFF'), 19, '\xFF'), false, 0, 0},
        HeaderCase{"png height of 2^31", GetPngSize, WithByte(MakePng(3, 0), 20, '\x80'), false, 0, 0},
        HeaderCase{"png width 2^31-1", GetPngSize, WithBytes(MakePng(3, 4), 16, {0x7F, 0xFF, 0xFF, 0xFF}),
                   true, INT32_MAX, 4},
        HeaderCase{"png width 0", GetPngSize, MakePng(0, 4), false, 0, 0},
        HeaderCase{"gif height 0", GetGifSize, MakeGif(3, 0), false, 0, 0},
        HeaderCase{"jpeg width 0", GetJpegSize, Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 0}), false, 0, 0},
        HeaderCase{"bmp negative width", GetBmpSize, WithBytes(MakeBmp(3, 4), 18, {0xFD, 0xFF, 0xFF, 0xFF}),
                   false, 0, 0},
        HeaderCase{"bmp height 0", GetBmpSize, MakeBmp(3, 0), false, 0, 0},
        HeaderCase{"bmp height -2^31", GetBmpSize, WithBytes(MakeBmp(3, 4), 22, {0, 0, 0, 0x80}), false, 0, 0},
        HeaderCase{"bmp signature", GetBmpSize, WithByte(MakeBmp(3, 4), 1, 'A'), false, 0, 0},
        HeaderCase{"bmp header only", GetBmpSize, MakeBmp(3, -4).substr(0, 26), true, 3, -4}));

TEST(PictureSize, MissingFileOrFolderFails) {
  TempDir dir;
  int32_t width = kUntouched;
  int32_t height = kUntouched;
  for (Reader reader : {GetJpegSize, GetGifSize, GetPngSize, GetBmpSize}) {
    EXPECT_FALSE(reader(dir.Join("missing").c_str(), &width, &height));
    EXPECT_FALSE(reader(dir.Path().c_str(), &width, &height));
    EXPECT_FALSE(reader(nullptr, &width, &height));
  }
  EXPECT_EQ(width, kUntouched);
  EXPECT_EQ(height, kUntouched);
}

struct NameCase {
  const char* name;
  std::string bytes;
  bool found;
};

class ImageSizeByName : public testing::TestWithParam<NameCase> {};

TEST_P(ImageSizeByName, PicksTheReaderByExtension) {
  const NameCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile(c.name, c.bytes));
  int32_t width = kUntouched;
  int32_t height = kUntouched;
  EXPECT_EQ(GetImageSize(dir.Join(c.name).c_str(), &width, &height), c.found) << c.name;
  EXPECT_EQ(width, c.found ? 9 : 0) << c.name;
  EXPECT_EQ(height, c.found ? 6 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageSizeByName,
                         testing::Values(NameCase{"a.JPEG", MakeJpeg(9, 6), true},
                                         NameCase{"a.Jpg", MakeJpeg(9, 6), true},
                                         NameCase{"a.gIf", MakeGif(9, 6), true},
                                         NameCase{"a.PNG", MakePng(9, 6), true},
                                         NameCase{"a.bmp", MakeBmp(9, 6), true},
                                         // The reader follows the name, not the content.
                                         NameCase{"a.png", MakeGif(9, 6), false},
                                         NameCase{"a.tif", MakePng(9, 6), false},
                                         NameCase{"a.jpe", MakeJpeg(9, 6), false},
                                         NameCase{"nodot", MakeJpeg(9, 6), false}));

}  // namespace

// Draws the toolbar's bitmaps and the About box's two logos, and writes them
// into a folder laid out as resources/embedded is:
//
//   bitmaps/202.bmp            the menu button, 41 x 16
//   bitmaps/203.bmp ... 213    the buttons, 16 x 16
//   VododuLogoSmall.gif        the maker's logo, 320 x 32
//   ToolbarLogoSmall.gif       the toolbar's logo, 19 x 18
//
// The bitmaps are 24-bit BMP files whose background is the toolbar's
// transparent colour (red 240, green 240, blue 226). The pictures are drawn
// here, pixel by pixel, so the files can be made again at any time:
//
//   snapvine-draw-images OUTPUT_FOLDER
//
// and the resources test checks that the files in the tree are these.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
  bool operator<(const Rgb& other) const {
    return std::tie(r, g, b) < std::tie(other.r, other.g, other.b);
  }
};

constexpr Rgb kTransparent{240, 240, 226};
constexpr Rgb kOutline{64, 64, 64};
constexpr Rgb kFrame{255, 255, 255};
constexpr Rgb kSky{120, 170, 230};
constexpr Rgb kHill{60, 150, 60};
constexpr Rgb kSun{250, 210, 40};
constexpr Rgb kArrow{30, 90, 200};
constexpr Rgb kDelete{200, 30, 30};
constexpr Rgb kGreen{30, 150, 40};
constexpr Rgb kLeaf{50, 140, 50};
constexpr Rgb kVein{20, 90, 20};
constexpr Rgb kText{128, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// A picture with the origin at the top left.
class Canvas {
 public:
  Canvas(int width, int height, Rgb background)
      : width_(width), height_(height), pixels_(width * height, background) {}

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb At(int x, int y) const { return pixels_[y * width_ + x]; }

  void Set(int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[y * width_ + x] = colour;
  }
  // Both corners included.
  void Fill(int left, int top, int right, int bottom, Rgb colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) Set(x, y, colour);
    }
  }
  void Box(int left, int top, int right, int bottom, Rgb colour) {
    for (int x = left; x <= right; ++x) {
      Set(x, top, colour);
      Set(x, bottom, colour);
    }
    for (int y = top; y <= bottom; ++y) {
      Set(left, y, colour);
      Set(right, y, colour);
    }
  }
  // Every pixel whose centre lies inside the triangle.
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb colour) {
    auto side = [](double px, double py, double qx, double qy, double x, double y) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        double px = x + 0.5, py = y + 0.5;
        double d1 = side(ax, ay, bx, by, px, py);
        double d2 = side(bx, by, cx, cy, px, py);
        double d3 = side(cx, cy, ax, ay, px, py);
        bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) Set(x, y, colour);
      }
    }
  }
  // A line of the given thickness between pixel centres.
  void Line(double x0, double y0, double x1, double y1, double thickness, Rgb colour) {
    double dx = x1 - x0, dy = y1 - y0;
    double length_squared = dx * dx + dy * dy;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        double t = length_squared == 0 ? 0 : ((x - x0) * dx + (y - y0) * dy) / length_squared;
        t = std::clamp(t, 0.0, 1.0);
        double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
        if (ex * ex + ey * ey <= thickness * thickness / 4) Set(x, y, colour);
      }
    }
  }
  // The pixels whose centre lies between the two radii around (cx, cy).
  void Ring(double cx, double cy, double inner, double outer, Rgb colour) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d >= inner && d <= outer) Set(x, y, colour);
      }
    }
  }

 private:
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

// A small landscape in a white frame, the sign of one picture.
void DrawPicture(Canvas& c, int left, int top, int right, int bottom) {
  c.Fill(left, top, right, bottom, kFrame);
  c.Box(left, top, right, bottom, kOutline);
  int middle = (top + bottom) / 2;
  c.Fill(left + 2, top + 2, right - 2, middle, kSky);
  c.Fill(left + 2, middle + 1, right - 2, bottom - 2, kHill);
  c.Fill(right - 4, top + 3, right - 3, top + 4, kSun);
}

// Two pictures, one behind the other: the sign of a gallery.
void DrawGallery(Canvas& c, int left, int top) {
  c.Fill(left + 3, top, left + 11, top + 7, kFrame);
  c.Box(left + 3, top, left + 11, top + 7, kOutline);
  DrawPicture(c, left, top + 3, left + 8, top + 10);
}

void DrawCross(Canvas& c, double left, double top, double size) {
  c.Line(left, top, left + size, top + size, 2.2, kDelete);
  c.Line(left + size, top, left, top + size, 2.2, kDelete);
}

// Arrow heads whose tips point away from `direction` (+1: the base lies to
// the right of the tip, so the head points left), `count` of them.
void DrawHeads(Canvas& c, double tip_x, int direction, int count) {
  for (int i = 0; i < count; ++i) {
    double tip = tip_x + direction * i * 4.0;
    c.Triangle(tip, 8, tip + direction * 5.0, 3, tip + direction * 5.0, 13, kArrow);
  }
}

Canvas PreviousPicture() {
  Canvas c(16, 16, kTransparent);
  DrawPicture(c, 6, 3, 15, 12);
  DrawHeads(c, 0, +1, 1);
  return c;
}

Canvas NextPicture() {
  Canvas c(16, 16, kTransparent);
  DrawPicture(c, 0, 3, 9, 12);
  DrawHeads(c, 16, -1, 1);
  return c;
}

Canvas DeletePicture() {
  Canvas c(16, 16, kTransparent);
  DrawPicture(c, 1, 2, 12, 11);
  DrawCross(c, 7, 7, 7);
  return c;
}

Canvas PreviousGallery() {
  Canvas c(16, 16, kTransparent);
  DrawGallery(c, 4, 3);
  DrawHeads(c, 0, +1, 1);
  return c;
}

Canvas NextGallery() {
  Canvas c(16, 16, kTransparent);
  DrawGallery(c, 0, 3);
  DrawHeads(c, 16, -1, 1);
  return c;
}

Canvas DeleteGallery() {
  Canvas c(16, 16, kTransparent);
  DrawGallery(c, 1, 1);
  DrawCross(c, 7, 7, 7);
  return c;
}

Canvas Zoom() {
  Canvas c(16, 16, kTransparent);
  c.Ring(6.5, 6.5, 0, 4.0, kSky);
  c.Ring(6.5, 6.5, 4.0, 5.6, kOutline);
  c.Line(10.5, 10.5, 14.5, 14.5, 2.6, kOutline);
  return c;
}

Canvas Go() {
  Canvas c(16, 16, kTransparent);
  c.Fill(1, 6, 9, 9, kGreen);
  c.Triangle(8, 2, 15.5, 8, 8, 14, kGreen);
  return c;
}

Canvas Download() {
  Canvas c(16, 16, kTransparent);
  c.Fill(6, 1, 9, 8, kGreen);
  c.Triangle(2, 7, 14, 7, 8, 13, kGreen);
  c.Fill(1, 14, 14, 15, kOutline);
  return c;
}

Canvas StartSlideshow() {
  Canvas c(16, 16, kTransparent);
  c.Triangle(3, 1.5, 14, 8, 3, 14.5, kGreen);
  return c;
}

Canvas Stop() {
  Canvas c(16, 16, kTransparent);
  c.Fill(2, 2, 13, 13, kDelete);
  c.Box(2, 2, 13, 13, kOutline);
  return c;
}

// A leaf on its stem, fitted into `size` pixels from (left, top).
void DrawLeaf(Canvas& c, int left, int top, int size) {
  double s = size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // An ellipse turned by 45 degrees.
      double u = (x + 0.5 - s / 2) / s, v = (y + 0.5 - s / 2) / s;
      double a = (u - v) / 0.72, b = (u + v) / 0.36;
      if (a * a + b * b <= 1.0) c.Set(left + x, top + y, kLeaf);
    }
  }
  c.Line(left + s * 0.22, top + s * 0.78, left + s * 0.8, top + s * 0.2, 1.0, kVein);
}

// Letters of 3 by 5 pixels, rows from the top, bit 2 the left column.
const std::map<char, std::vector<int>>& SmallFont() {
  static const std::map<char, std::vector<int>> font = {
      {'S', {7, 4, 7, 1, 7}}, {'N', {5, 7, 7, 7, 5}}, {'A', {2, 5, 7, 5, 5}},
      {'P', {6, 5, 6, 4, 4}}, {'V', {5, 5, 5, 5, 2}}, {'I', {7, 2, 2, 2, 7}},
      {'E', {7, 4, 6, 4, 7}},
  };
  return font;
}

// Letters of 5 by 7 pixels, rows from the top, bit 4 the left column.
const std::map<char, std::vector<int>>& LargeFont() {
  static const std::map<char, std::vector<int>> font = {
      {'V', {17, 17, 17, 17, 17, 10, 4}},
      {'O', {14, 17, 17, 17, 17, 17, 14}},
      {'D', {30, 17, 17, 17, 17, 17, 30}},
      {'U', {17, 17, 17, 17, 17, 17, 14}},
  };
  return font;
}

// Draws `text` with `font` (letters `columns` wide) scaled by `scale`, a
// column of space between letters; returns the x after the last letter.
int DrawText(Canvas& c, const std::map<char, std::vector<int>>& font, int columns,
             const std::string& text, int left, int top, int scale, Rgb colour) {
  int x = left;
  for (char letter : text) {
    const std::vector<int>& rows = font.at(letter);
    for (size_t row = 0; row < rows.size(); ++row) {
      for (int column = 0; column < columns; ++column) {
        if (rows[row] & (1 << (columns - 1 - column))) {
          c.Fill(x + column * scale, top + static_cast<int>(row) * scale,
                 x + column * scale + scale - 1, top + static_cast<int>(row) * scale + scale - 1,
                 colour);
        }
      }
    }
    x += (columns + 1) * scale;
  }
  return x;
}

Canvas MenuButton() {
  Canvas c(41, 16, kTransparent);
  DrawLeaf(c, 0, 3, 10);
  DrawText(c, SmallFont(), 3, "SNAPVINE", 10, 6, 1, kText);
  return c;
}

Canvas MakerLogo() {
  Canvas c(320, 32, kWhite);
  int end = DrawText(c, LargeFont(), 5, "VODODU", 8, 2, 4, kText);
  c.Fill(end + 4, 28, 311, 29, kText);
  for (int i = 0; i < 3; ++i) DrawLeaf(c, end + 12 + i * 26, 2, 24);
  return c;
}

Canvas ToolbarLogo() {
  Canvas c(19, 18, kWhite);
  DrawLeaf(c, 1, 0, 18);
  return c;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit BMP, rows from the bottom, each padded to four bytes.
std::string EncodeBmp(const Canvas& c) {
  int row_size = (c.width() * 3 + 3) / 4 * 4;
  uint32_t pixel_bytes = static_cast<uint32_t>(row_size * c.height());
  std::string out = "BM";
  PutLe(out, 14 + 40 + pixel_bytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 14 + 40, 4);
  PutLe(out, 40, 4);  // BITMAPINFOHEADER
  PutLe(out, c.width(), 4);
  PutLe(out, c.height(), 4);
  PutLe(out, 1, 2);   // planes
  PutLe(out, 24, 2);  // bits per pixel
  PutLe(out, 0, 4);   // BI_RGB
  PutLe(out, pixel_bytes, 4);
  PutLe(out, 2835, 4);  // 72 dots per inch
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = c.height() - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < c.width(); ++x) {
      Rgb p = c.At(x, y);
      row.push_back(static_cast<char>(p.b));
      row.push_back(static_cast<char>(p.g));
      row.push_back(static_cast<char>(p.r));
    }
    row.resize(row_size, '\0');
    out += row;
  }
  return out;
}

// A GIF89a with a 256-entry palette and one image. The LZW stream sends a
// clear code often enough that its codes stay 9 bits wide: larger than a
// compressing encoder's output, and simple.
std::string EncodeGif(const Canvas& c) {
  std::map<Rgb, int> index;
  std::vector<Rgb> palette;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      Rgb p = c.At(x, y);
      if (index.emplace(p, static_cast<int>(palette.size())).second) palette.push_back(p);
    }
  }
  palette.resize(256, Rgb{0, 0, 0});

  std::string out = "GIF89a";
  PutLe(out, c.width(), 2);
  PutLe(out, c.height(), 2);
  out.push_back(static_cast<char>(0xF7));  // a global table of 256 colours
  out.push_back(0);                        // background
  out.push_back(0);                        // aspect
  for (const Rgb& p : palette) {
    out.push_back(static_cast<char>(p.r));
    out.push_back(static_cast<char>(p.g));
    out.push_back(static_cast<char>(p.b));
  }
  out.push_back(0x2C);
  PutLe(out, 0, 2);
  PutLe(out, 0, 2);
  PutLe(out, c.width(), 2);
  PutLe(out, c.height(), 2);
  out.push_back(0);  // no local table, not interlaced
  out.push_back(8);  // minimum code size

  constexpr int kClear = 256, kEnd = 257, kRun = 250;
  std::string data;
  uint32_t bits = 0;
  int bit_count = 0;
  auto emit = [&](int code) {
    bits |= static_cast<uint32_t>(code) << bit_count;
    bit_count += 9;
    while (bit_count >= 8) {
      data.push_back(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      bit_count -= 8;
    }
  };
  int run = kRun;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      if (run == kRun) {
        emit(kClear);
        run = 0;
      }
      emit(index.at(c.At(x, y)));
      ++run;
    }
  }
  emit(kEnd);
  if (bit_count > 0) data.push_back(static_cast<char>(bits & 0xFF));
  for (size_t at = 0; at < data.size(); at += 255) {
    size_t length = std::min<size_t>(255, data.size() - at);
    out.push_back(static_cast<char>(length));
    out.append(data, at, length);
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  mkdir(folder.c_str(), 0755);
  mkdir((folder + "/bitmaps").c_str(), 0755);

  const std::vector<std::pair<int, Canvas (*)()>> bitmaps = {
      {202, MenuButton},
      {203, PreviousPicture},
      {204, NextPicture},
      {205, DeletePicture},
      {206, PreviousGallery},
      {207, NextGallery},
      {208, DeleteGallery},
      {209, Zoom},
      {210, Go},
      {211, Download},
      {212, StartSlideshow},
      {213, Stop},
  };
  bool ok = true;
  for (const auto& [id, draw] : bitmaps) {
    ok &= WriteFile(folder + "/bitmaps/" + std::to_string(id) + ".bmp", EncodeBmp(draw()));
  }
  ok &= WriteFile(folder + "/VododuLogoSmall.gif", EncodeGif(MakerLogo()));
  ok &= WriteFile(folder + "/ToolbarLogoSmall.gif", EncodeGif(ToolbarLogo()));
  if (!ok) {
    std::fprintf(stderr, "%s: cannot write the images into %s\n", argv[0], folder.c_str());
    return 1;
  }
  return 0;
}

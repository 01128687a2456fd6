// Shapes, images and clipping of the image canvas, checked at chosen pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "pixels.h"
#include "platform/canvas.h"
#include "support/temp_dir.h"

namespace {

using drawtest::Near;
using drawtest::PixelAt;
using drawtest::Rgba;
using platform::Image;
using platform::ImageDraw;
using platform::Rect;

// Colours are straight Rgba for Near. kNone is what a pixel never drawn on reads as, as the probes
// expect.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kNone{0, 0, 0, 0};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed creation
// is reported and the null pointer is still returned.
std::unique_ptr<platform::Canvas> Canvas(int w = 40, int h = 40) {
  auto c = platform::CreateImageCanvas(w, h);
  EXPECT_TRUE(c);
  return c;
}

// An opaque image whose pixel (x, y) is colour(x, y).
Image Solid(int w, int h, std::function<std::uint32_t(int, int)> colour) {
  // Pixels are pushed top row first, left to right, so index y * w + x holds colour(x, y).
  Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.pixels.push_back(colour(x, y));
  return img;
}

TEST(Canvas, ShapesCoverTheirPixelsOnly) {
  auto c = Canvas();
  // Rects are left, top, right, bottom. The probes show right and bottom are exclusive, that a
  // 2-wide frame grows inward from the edges, and that rounded corners with radius 6 stay empty.
  c->FillRect({2, 2, 10, 10}, 0xFFFF0000);
  c->FrameRect({20, 2, 30, 12}, 0xFF0000FF, 2);
  c->FillRoundRect({2, 20, 18, 36}, 6, 0xFF00FF00);
  c->DrawLine({20, 30}, {38, 30}, 0xFFFF0000, 1);
  Image img = c->Snapshot();
  struct Probe {
    int x, y;
    Rgba want;
  } probes[] = {
      {2, 2, kRed},    {9, 9, kRed},     {10, 10, kNone}, {1, 5, kNone},  // fill: right/bottom exclusive
      {20, 2, kBlue},  {21, 7, kBlue},   {22, 7, kNone},  {29, 11, kBlue},  // frame inside the rect
      {10, 28, kGreen}, {2, 20, kNone}, {17, 35, kNone},                    // rounded corners stay empty
      {25, 30, kRed},  {25, 29, kNone},  {25, 31, kNone},                   // a one-pixel line
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(PixelAt(img, p.x, p.y), p.want, 8)) << p.x << "," << p.y;
}

TEST(Canvas, GradientsRunFromEdgeToEdge) {
  auto c = Canvas(100, 100);
  // true runs the gradient top to bottom and false runs it left to right. Over 50 rows from black
  // to white, row 25 sits halfway, so red is near 128.
  c->FillGradient({0, 0, 100, 50}, 0xFF000000, 0xFFFFFFFF, true);
  c->FillGradient({0, 50, 100, 100}, 0xFFFF0000, 0xFF0000FF, false);
  Image img = c->Snapshot();
  EXPECT_LT(PixelAt(img, 50, 0).r, 10);
  EXPECT_NEAR(PixelAt(img, 50, 25).r, 128, 8);
  EXPECT_GT(PixelAt(img, 50, 49).r, 245);
  EXPECT_EQ(PixelAt(img, 50, 49).r, PixelAt(img, 10, 49).r);  // vertical: rows are uniform
  EXPECT_GT(PixelAt(img, 0, 75).r, 245);
  EXPECT_NEAR(PixelAt(img, 50, 75).b, 128, 8);
  EXPECT_GT(PixelAt(img, 99, 75).b, 245);
}

TEST(Canvas, ImageSourceCutsACellOfAStateStrip) {
  // Four 4x4 cells side by side: normal, hot, pushed, disabled.
  const std::uint32_t cells[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080};
  // cells[x / 4] gives each 4-column cell one colour. The source rect {8, 0, 12, 4} is the third
  // cell, which is blue.
  Image strip = Solid(16, 4, [&](int x, int) { return cells[x / 4]; });
  auto c = Canvas();
  ImageDraw how;
  how.source = Rect{8, 0, 12, 4};
  c->DrawImage(strip, {0, 0, 20, 20}, how);  // stretched five times, no bleed from neighbours
  Image img = c->Snapshot();
  // The corners and centre of the 20x20 target must all be blue, and (20, 20), just outside it,
  // must be empty.
  for (auto [x, y] : {std::pair{0, 0}, {19, 19}, {10, 10}, {0, 19}})
    EXPECT_TRUE(Near(PixelAt(img, x, y), kBlue, 4)) << x << "," << y;
  EXPECT_TRUE(Near(PixelAt(img, 20, 20), kNone));
}

TEST(Canvas, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // 9x9: a red 3-pixel frame round a green centre.
  Image frame = Solid(9, 9, [](int x, int y) {
    bool edge = x < 3 || y < 3 || x >= 6 || y >= 6;
    return edge ? 0xFFFF0000u : 0xFF00FF00u;
  });
  ImageDraw how;
  // Drawing 9x9 into 30x30 keeps 3-pixel borders (columns 0..2 and 27..29) and stretches the 3x3
  // centre to fill 3..26.
  how.corners = {3, 3, 3, 3};
  auto c = Canvas(40, 40);
  c->DrawImage(frame, {0, 0, 30, 30}, how);
  // With hole set, the centre is not drawn. In the 10x10 target at 30, the border covers 30..32
  // and 37..39, and 33..36 stays empty.
  how.hole = true;
  c->DrawImage(frame, {30, 30, 40, 40}, how);
  Image img = c->Snapshot();
  struct Probe {
    int x, y;
    Rgba want;
  } probes[] = {
      {1, 1, kRed},   {2, 15, kRed},   {15, 2, kRed},  {27, 15, kRed}, {28, 28, kRed},  // borders stay 3 wide
      {3, 15, kGreen}, {15, 15, kGreen}, {26, 26, kGreen},                              // the centre stretched
      {31, 31, kRed}, {35, 35, kNone},                                                   // hole: centre left out
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(PixelAt(img, p.x, p.y), p.want, 4)) << p.x << "," << p.y;
}

TEST(Canvas, FadeTilingAndAlphaBlend) {
  auto c = Canvas();
  c->FillRect({0, 0, 40, 40}, 0xFFFFFFFF);
  Image red = Solid(2, 2, [](int, int) { return 0xFFFF0000u; });
  ImageDraw faded;
  // A fade of 128 draws the red at about half strength, so over white it gives (255, 127, 127).
  faded.fade = 128;
  c->DrawImage(red, {0, 0, 10, 10}, faded);
  // Premultiplied half-transparent black over white gives grey.
  Image shade = Solid(1, 1, [](int, int) { return 0x80000000u; });
  // An empty ImageDraw stretches the single pixel over the whole 10x10 target.
  c->DrawImage(shade, {10, 0, 20, 10}, {});
  Image stripes = Solid(2, 1, [](int x, int) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
  ImageDraw tiled;
  // xtiled repeats the 2-pixel source along x instead of stretching it, so the 8 columns alternate
  // red and blue.
  tiled.xtiled = true;
  c->DrawImage(stripes, {0, 20, 8, 21}, tiled);
  Image img = c->Snapshot();
  EXPECT_TRUE(Near(PixelAt(img, 5, 5), {255, 127, 127, 255}, 3));
  EXPECT_TRUE(Near(PixelAt(img, 15, 5), {127, 127, 127, 255}, 3));
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(Near(PixelAt(img, x, 20), x % 2 ? kBlue : kRed, 2)) << x;
}

TEST(Canvas, ClipsNestAndPopBack) {
  auto c = Canvas();
  // Clips intersect. Only {10, 10, 20, 20} lies inside both.
  c->PushClip({0, 0, 20, 20});
  c->PushClip({10, 10, 30, 30});
  c->FillRect({0, 0, 40, 40}, 0xFFFF0000);  // only 10..20 survives both clips
  // After popping the inner clip, only {0, 0, 20, 20} applies, so the green fill at 0..5 shows.
  c->PopClip();
  c->FillRect({0, 0, 5, 5}, 0xFF00FF00);
  c->PopClip();
  c->PopClip();  // one too many: harmless
  // With the clip stack empty, the whole canvas is drawable again.
  c->FillRect({35, 35, 40, 40}, 0xFF0000FF);
  Image img = c->Snapshot();
  EXPECT_TRUE(Near(PixelAt(img, 15, 15), kRed));
  EXPECT_TRUE(Near(PixelAt(img, 25, 25), kNone));
  EXPECT_TRUE(Near(PixelAt(img, 5, 15), kNone));
  EXPECT_TRUE(Near(PixelAt(img, 2, 2), kGreen));
  EXPECT_TRUE(Near(PixelAt(img, 37, 37), kBlue));
}

TEST(Canvas, SavedPngReadsBackTheSamePixels) {
  auto c = Canvas(16, 8);
  // Ending on a half-transparent colour checks that alpha survives the save and the reload.
  c->FillGradient({0, 0, 16, 8}, 0xFF102030, 0x80FFFFFF, false);
  Image before = c->Snapshot();
  qmtest::TempDir dir;
  ASSERT_TRUE(platform::SaveImagePng(before, dir.path() / "out.png"));
  std::ifstream in(dir.path() / "out.png", std::ios::binary);
  auto after = platform::DecodeImage(std::string{std::istreambuf_iterator<char>(in), {}});
  ASSERT_TRUE(after);
  ASSERT_EQ(after->width, 16);
  for (auto [x, y] : {std::pair{0, 0}, {8, 4}, {15, 7}})
    EXPECT_TRUE(Near(PixelAt(before, x, y), PixelAt(*after, x, y), 1)) << x << "," << y;
  // Saving into a folder that does not exist must report failure.
  EXPECT_FALSE(platform::SaveImagePng(before, dir.path() / "missing" / "out.png"));
}

TEST(Canvas, DecodeImageRefusesOversizedAndUnknownPictures) {
  // A PNG signature and a header chunk claiming 100000 x 100000 pixels.
  static const char kHeader[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0";
  const std::string png(kHeader, sizeof kHeader - 1);
  EXPECT_FALSE(platform::DecodeImage(png));
  EXPECT_FALSE(platform::DecodeImage("GIF89a"));
  EXPECT_FALSE(platform::DecodeImage(std::string("\xFF\xD8\xFF\xE0 broken", 11)));
  // A zero-sized canvas is refused as well.
  EXPECT_FALSE(platform::CreateImageCanvas(0, 10));
}

}  // namespace

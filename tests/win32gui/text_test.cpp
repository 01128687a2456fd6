// Text on the GDI+ canvas: ink where the flags put it, wrapping, ellipsis and link boxes. Whether
// scripts shape well is judged on the pictures of the Linux canvas; Wine has no shaping.
#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/canvas.h"

namespace {

using drawtest::FindInk;
using drawtest::InkBox;
using platform::Rect;
namespace text = platform::text;

const platform::FontSpec kFont{L"Tahoma", 16};
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

InkBox InkOf(const std::function<void(platform::Canvas&)>& draw, int w = 200, int h = 60) {
  auto c = platform::CreateImageCanvas(w, h);
  c->FillRect({0, 0, w, h}, kWhite);
  draw(*c);
  return FindInk(c->Snapshot(), kWhite);
}

TEST(Win32Text, AlignmentFlagsPlaceTheInk) {
  const Rect r{10, 10, 190, 50};
  struct Case {
    unsigned flags;
    int minLeft, maxRight;  // where the ink must lie
    bool nearTop, nearBottom;
  } cases[] = {
      {text::kLeft | text::kTop | text::kSingleLine, 10, 80, true, false},
      {text::kRight | text::kBottom | text::kSingleLine, 120, 190, false, true},
      {text::kCenter | text::kVCenter | text::kSingleLine, 60, 140, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    InkBox ink = InkOf([&](platform::Canvas& cv) { cv.DrawString(L"Hello", r, kFont, 0xFF000000, c.flags); });
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, c.minLeft);
    EXPECT_LE(ink.right, c.maxRight);
    if (c.nearTop) {
      EXPECT_LT(ink.top, 22);
    } else if (c.nearBottom) {
      EXPECT_GT(ink.bottom, 38);
    } else {
      EXPECT_TRUE(ink.top > 12 && ink.bottom < 48);
    }
  }
}

TEST(Win32Text, WrappingEllipsisAndClipping) {
  auto c = platform::CreateImageCanvas(10, 10);
  const std::wstring s = L"a rather long sentence that cannot fit on one short line";
  const platform::Size one = c->MeasureString(s, kFont, text::kSingleLine, 0);
  const platform::Size wrapped = c->MeasureString(s, kFont, text::kWordBreak, 120);
  EXPECT_GT(one.cx, 120);
  EXPECT_LE(wrapped.cx, 120);
  EXPECT_GE(wrapped.cy, 3 * one.cy);
  EXPECT_EQ(c->Metrics(kFont).lineHeight > 0, true);

  // Cut with an ellipsis, or clipped: no ink beyond the rectangle either way.
  for (unsigned flags : {text::kSingleLine | text::kEndEllipsis, text::kSingleLine, text::kWordBreak | text::kEndEllipsis}) {
    SCOPED_TRACE(flags);
    InkBox ink = InkOf([&](platform::Canvas& cv) { cv.DrawString(s, {10, 10, 110, 40}, kFont, 0xFF000000, flags); });
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LT(ink.right, 110);
    EXPECT_LT(ink.bottom, 40);
  }
  // Without clipping the same line runs on.
  InkBox free = InkOf([&](platform::Canvas& cv) {
    cv.DrawString(s, {10, 10, 110, 40}, kFont, 0xFF000000, text::kSingleLine | text::kNoClip);
  });
  EXPECT_GT(free.right, 110);
}

TEST(Win32Text, RunsKeepTheirColoursAndReportLinkBoxes) {
  std::vector<platform::TextRun> runs = {
      {L"Read the ", kFont, 0xFF000000, -1},
      {L"licence terms", {L"Tahoma", 16, false, true}, 0xFF0000FF, 0},
      {L" first, then the notes that follow below", kFont, 0xFF000000, -1},
  };
  auto c = platform::CreateImageCanvas(200, 100);
  c->FillRect({0, 0, 200, 100}, kWhite);
  std::vector<platform::LinkArea> links;
  const Rect r{5, 5, 195, 95};
  c->DrawRuns(runs, r, text::kWordBreak, &links);
  ASSERT_FALSE(links.empty());
  const platform::Image img = c->Snapshot();
  int blue = 0, blueOutside = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      drawtest::Rgba p = drawtest::PixelAt(img, x, y);
      if (p.b < 200 || p.r > 120) continue;
      ++blue;
      bool inside = false;
      for (const auto& l : links) inside |= l.rect.Contains({x, y});
      blueOutside += !inside;
    }
  EXPECT_GT(blue, 20);
  EXPECT_EQ(blueOutside, 0);
  for (const auto& l : links) {
    EXPECT_EQ(l.link, 0);
    EXPECT_TRUE(l.rect.left >= r.left && l.rect.right <= r.right && l.rect.top >= r.top) << l.rect.left;
  }
  const platform::Size size = c->MeasureRuns(runs, text::kWordBreak, 190);
  EXPECT_LE(size.cx, 190);
  EXPECT_GT(size.cy, c->Metrics(kFont).lineHeight);  // wrapped onto more lines
}

// Left follows the paragraph's direction, as on Linux: a right-to-left paragraph of runs starts at
// the right edge. (Wine's GDI+ ignores the right-to-left flag of one-look paragraphs, so their
// placement is not judged here.)
TEST(Win32Text, RightToLeftRunsStartAtTheRightEdge) {
  const std::wstring arabic = L"\u0645\u0631\u062d\u0628\u0627";
  InkBox ink = InkOf([&](platform::Canvas& cv) {
    cv.DrawRuns({{arabic + L" ", kFont, 0xFF000000, -1}, {arabic, kFont, 0xFF0000FF, 0}}, {10, 10, 190, 50},
                text::kSingleLine, nullptr);
  });
  ASSERT_FALSE(ink.empty());
  EXPECT_GT(ink.left, 60);
  EXPECT_GT(ink.right, 170);
}

TEST(Win32Text, AFaceThatIsNotInstalledStillDrawsText) {
  InkBox ink = InkOf([](platform::Canvas& cv) {
    cv.DrawString(L"Fallback", {0, 0, 200, 60}, {L"No Such Face Anywhere", 16}, 0xFF000000, text::kSingleLine);
  });
  EXPECT_FALSE(ink.empty());
}

}  // namespace

// What controls draw with: the window's canvas with the skin's fonts and images behind it.
// The kit implements it over the platform canvas; tests may record the calls instead.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/attribute_values.h"
#include "kit/markup.h"
#include "kit/ui_types.h"

// The values of the platform canvas's text flags, so they pass through unchanged.
enum UiTextFlags : std::uint32_t {
  kTextLeft = 0,
  kTextCenter = 0x1,
  kTextRight = 0x2,
  kTextTop = 0,
  kTextVCenter = 0x4,
  kTextBottom = 0x8,
  kTextWordBreak = 0x10,
  kTextSingleLine = 0x20,
  kTextEndEllipsis = 0x8000,
};

struct UiTextStyle {
  int font = -1;  // id in the window's font table; -1 the default font
  UiColor color = 0xFF000000;
  std::uint32_t flags = kTextLeft | kTextVCenter | kTextSingleLine;
  UiColor linkColor = 0xFF0000FF;
  UiColor linkHoverColor = 0xFF0000FF;
  int hoverLink = -1;  // index of the link under the mouse
};

// A point between pixels: (x, y) is the centre of pixel (x, y).
struct UiPointF {
  double x = 0;
  double y = 0;
};

enum class UiLineCap { Flat, Square, Round };
enum class UiLineJoin { Miter, Round, Bevel };

struct UiPen {
  UiColor color = 0xFF000000;
  double width = 1.0;
  UiLineCap cap = UiLineCap::Flat;
  UiLineJoin join = UiLineJoin::Miter;  // mitres too long for their corner are clipped
};

class CPaintContext {
 public:
  virtual ~CPaintContext() = default;

  virtual void FillRect(const UiRect& rc, UiColor color) = 0;
  virtual void FillRoundRect(const UiRect& rc, UiSize round, UiColor color) = 0;
  virtual void DrawBorder(const UiRect& rc, int width, UiSize round, UiColor color) = 0;
  // One open, anti-aliased line through the points.
  virtual void DrawLines(const std::vector<UiPointF>& points, const UiPen& pen) = 0;
  // The image (file, source part, nine-slice corners, fade) stretched over `dest`; false when the
  // file cannot be loaded.
  virtual bool DrawImage(const UiRect& dest, const kitattr::ImageSpec& image) = 0;
  virtual void DrawText(const UiRect& rc, std::wstring_view text, const UiTextStyle& style) = 0;
  // Marked-up text; the links' rectangles (window pixels), one list per link, by link index.
  virtual std::vector<std::vector<UiRect>> DrawMarkup(const UiRect& rc, const MarkupText& text,
                                                      const UiTextStyle& style) = 0;
  // Width and height of the text laid out in at most `width` pixels (0: one line).
  virtual UiSize MeasureText(std::wstring_view text, int font, int width) = 0;
  // Clip rectangles nest; Pop restores the one before.
  virtual void PushClip(const UiRect& rc) = 0;
  virtual void PopClip() = 0;
};

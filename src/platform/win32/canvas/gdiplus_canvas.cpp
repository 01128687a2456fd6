/*
 * Implements the canvas on a GDI+ Graphics that draws straight into a pixel vector the canvas
 * owns, so Pixels and Snapshot read back what was drawn once pending work is flushed. Shapes,
 * lines and gradients become GDI+ brushes and pens, images are split by NineSlice and drawn cell
 * by cell, stretched or tiled, and text is handed to GdiplusText. Clips nest as saved Graphics
 * states on a stack, and the stroking calls switch the pixel offset mode for one call and then
 * restore it. A canvas whose set-up failed is not valid, and CreateImageCanvas returns null for
 * it.
 */
#include "platform/win32/canvas/gdiplus_canvas.h"

#include <algorithm>

#include "platform/nine_slice.h"

namespace platform {
namespace {

using Gdiplus::REAL;

Gdiplus::RectF ToRectF(const Rect& r) {
  return {static_cast<REAL>(r.left), static_cast<REAL>(r.top), static_cast<REAL>(r.Width()),
          static_cast<REAL>(r.Height())};
}

void RoundRectPath(Gdiplus::GraphicsPath& path, REAL x, REAL y, REAL w, REAL h, REAL radius) {
  // The radius is limited to half the shorter side: a 40 by 10 rectangle asked for radius 8 gets
  // 5, so its short ends become full semicircles.
  const REAL r = std::clamp(radius, REAL(0), std::min(w, h) / 2);
  if (r <= 0) {
    path.AddRectangle(Gdiplus::RectF(x, y, w, h));
    return;
  }
  const REAL d = 2 * r;
  // Four quarter arcs go clockwise from the top-right corner; GDI+ joins consecutive arcs with
  // straight edges, and CloseFigure adds the top edge.
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddArc(x, y, d, d, 180, 90);
  path.CloseFigure();
}

// A cell of the image as a bitmap of its own over the same pixels: scaling never reaches into the
// neighbouring cell.
std::unique_ptr<Gdiplus::Bitmap> Cell(const Image& image, int x, int y, int w, int h) {
  // scan0 points at pixel (x, y) of the shared array while the stride stays the full image row, so
  // the bitmap views a w by h window without copying and must not outlive the image.
  auto* scan0 = const_cast<std::uint32_t*>(image.pixels.data()) + static_cast<std::size_t>(y) * image.width + x;
  return std::make_unique<Gdiplus::Bitmap>(w, h, image.width * 4, PixelFormat32bppPARGB,
                                           reinterpret_cast<BYTE*>(scan0));
}

}  // namespace

GdiplusCanvas::GdiplusCanvas(int width, int height) : m_width(width), m_height(height) {
  // Any failure returns early with m_graphics null, so valid() is false while Width and Height
  // still report the requested size.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !EnsureGdiplus()) return;
  // A zero-filled buffer is fully transparent; the bitmap wraps it with a stride of width * 4
  // bytes, so drawing lands directly in m_pixels.
  m_pixels.assign(static_cast<std::size_t>(width) * height, 0);
  m_bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                               reinterpret_cast<BYTE*>(m_pixels.data()));
  if (m_bitmap->GetLastStatus() != Gdiplus::Ok) return;
  // The Graphics is moved into m_graphics only after its status check, so a non-null m_graphics
  // means every step succeeded.
  auto g = std::make_unique<Gdiplus::Graphics>(m_bitmap.get());
  if (g->GetLastStatus() != Gdiplus::Ok) return;
  // Pixel (x, y) covers [x, x + 1) as on the other systems: integer rectangles fill exact pixels.
  g->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  g->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  // Grey anti-aliasing: sub-pixel colour fringes would be wrong on a transparent surface.
  g->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  m_graphics = std::move(g);
}

void GdiplusCanvas::FillRect(const Rect& r, Color c) {
  if (r.IsEmpty()) return;
  Gdiplus::SolidBrush brush{Gdiplus::Color(c)};
  m_graphics->FillRectangle(&brush, ToRectF(r));
}

void GdiplusCanvas::FrameRect(const Rect& r, Color c, int width) {
  if (r.IsEmpty() || width <= 0) return;
  // When the borders would meet (a 10-pixel-wide rectangle with width 5) the whole rectangle is
  // filled; otherwise the four strips do not overlap, so a translucent colour is not doubled at
  // the corners.
  if (r.Width() <= 2 * width || r.Height() <= 2 * width) return FillRect(r, c);
  FillRect({r.left, r.top, r.right, r.top + width}, c);
  FillRect({r.left, r.bottom - width, r.right, r.bottom}, c);
  FillRect({r.left, r.top + width, r.left + width, r.bottom - width}, c);
  FillRect({r.right - width, r.top + width, r.right, r.bottom - width}, c);
}

void GdiplusCanvas::FillRoundRect(const Rect& r, int radius, Color c) {
  if (r.IsEmpty()) return;
  Gdiplus::GraphicsPath path;
  RoundRectPath(path, static_cast<REAL>(r.left), static_cast<REAL>(r.top), static_cast<REAL>(r.Width()),
                static_cast<REAL>(r.Height()), static_cast<REAL>(radius));
  Gdiplus::SolidBrush brush{Gdiplus::Color(c)};
  m_graphics->FillPath(&brush, &path);
}

void GdiplusCanvas::FrameRoundRect(const Rect& r, int radius, Color c, int width) {
  if (r.IsEmpty() || width <= 0) return;
  // The pen is centred on the path, so the path is inset by half the width and the radius shrinks
  // by the same half: with width 2 the stroke's outer edge lies on r itself.
  const REAL half = width / REAL(2);
  Gdiplus::GraphicsPath path;
  RoundRectPath(path, r.left + half, r.top + half, static_cast<REAL>(r.Width() - width),
                static_cast<REAL>(r.Height() - width), radius - half);
  Gdiplus::Pen pen(Gdiplus::Color(c), static_cast<REAL>(width));
  m_graphics->DrawPath(&pen, &path);
}

void GdiplusCanvas::DrawLine(Point from, Point to, Color c, int width) {
  if (width <= 0) return;
  Gdiplus::Pen pen(Gdiplus::Color(c), static_cast<REAL>(width));
  pen.SetStartCap(Gdiplus::LineCapSquare);
  pen.SetEndCap(Gdiplus::LineCapSquare);
  // Pens in integer pixel centres (Wine ignores the half-pixel offset for pens): odd widths sit on
  // a centre so a one-pixel line covers one row, even widths between two.
  const REAL shift = (width % 2) ? REAL(0) : REAL(-0.5);
  const Gdiplus::PixelOffsetMode mode = m_graphics->GetPixelOffsetMode();
  m_graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
  m_graphics->DrawLine(&pen, from.x + shift, from.y + shift, to.x + shift, to.y + shift);
  m_graphics->SetPixelOffsetMode(mode);
}

void GdiplusCanvas::StrokePolyline(const std::vector<PointF>& points, const Pen& pen) {
  if (points.size() < 2 || !(pen.width > 0)) return;
  Gdiplus::Pen stroke(Gdiplus::Color(pen.color), static_cast<REAL>(pen.width));
  // Any cap other than Square or Round is drawn flat; below, any join other than Round or Bevel
  // becomes a clipped miter.
  const Gdiplus::LineCap cap = pen.cap == LineCap::Square  ? Gdiplus::LineCapSquare
                               : pen.cap == LineCap::Round ? Gdiplus::LineCapRound
                                                           : Gdiplus::LineCapFlat;
  stroke.SetStartCap(cap);
  stroke.SetEndCap(cap);
  stroke.SetLineJoin(pen.join == LineJoin::Round   ? Gdiplus::LineJoinRound
                     : pen.join == LineJoin::Bevel ? Gdiplus::LineJoinBevel
                                                   : Gdiplus::LineJoinMiterClipped);
  std::vector<Gdiplus::PointF> at;
  at.reserve(points.size());
  for (const PointF& p : points) at.emplace_back(static_cast<REAL>(p.x), static_cast<REAL>(p.y));
  // Without the half-pixel offset whole numbers are pixel centres, as the points are.
  const Gdiplus::PixelOffsetMode mode = m_graphics->GetPixelOffsetMode();
  m_graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeNone);
  m_graphics->DrawLines(&stroke, at.data(), static_cast<INT>(at.size()));
  m_graphics->SetPixelOffsetMode(mode);
}

void GdiplusCanvas::FillGradient(const Rect& r, Color from, Color to, bool vertical) {
  if (r.IsEmpty()) return;
  Gdiplus::LinearGradientBrush brush(ToRectF(r), Gdiplus::Color(from), Gdiplus::Color(to),
                                     vertical ? Gdiplus::LinearGradientModeVertical
                                              : Gdiplus::LinearGradientModeHorizontal);
  // Without it the first row repeats the far colour: the brush tiles from its edge.
  brush.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  m_graphics->FillRectangle(&brush, ToRectF(r));
}

void GdiplusCanvas::DrawImage(const Image& image, const Rect& dest, const ImageDraw& how) {
  // A fade of 0 is fully transparent, so nothing is drawn at all.
  if (how.fade == 0) return;
  std::optional<SliceGrid> grid = NineSlice(image, dest, how);
  if (!grid) return;
  Gdiplus::ImageAttributes attributes;
  // Edge pixels are repeated, not blended with transparency, when a cell is scaled.
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  if (how.fade < 255) {
    // The matrix scales alpha only: a fade of 128 multiplies each pixel's alpha by 128 / 255,
    // about one half.
    Gdiplus::ColorMatrix fade = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, how.fade / REAL(255), 0},
                                  {0, 0, 0, 0, 1}}};
    attributes.SetColorMatrix(&fade);
  }
  const auto& g = *grid;
  const Gdiplus::InterpolationMode previous = m_graphics->GetInterpolationMode();
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (how.hole && row == 1 && col == 1) continue;
      // Each axis of the grid holds four edges for three cells, so a cell's size is the difference
      // of neighbouring edges; a zero-sized cell, such as an absent corner, is skipped.
      const int sw = g.sx[col + 1] - g.sx[col], sh = g.sy[row + 1] - g.sy[row];
      const int dw = g.dx[col + 1] - g.dx[col], dh = g.dy[row + 1] - g.dy[row];
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      const bool tileX = how.xtiled && col == 1, tileY = how.ytiled && row == 1;
      auto cell = Cell(image, g.sx[col], g.sy[row], sw, sh);
      // Nearest-neighbour copies cells drawn at their own size exactly; bilinear filtering is used
      // only when a cell is stretched.
      const bool same = (tileX || sw == dw) && (tileY || sh == dh);
      m_graphics->SetInterpolationMode(same ? Gdiplus::InterpolationModeNearestNeighbor
                                            : Gdiplus::InterpolationModeHighQualityBilinear);
      // A tiled axis repeats the cell at its own size; the other axis stretches it.
      const int stepX = tileX ? sw : dw, stepY = tileY ? sh : dh;
      // Saving and restoring around each cell's clip keeps it from narrowing later cells or the
      // caller's own clips.
      Gdiplus::GraphicsState state = m_graphics->Save();
      m_graphics->IntersectClip(Gdiplus::Rect(g.dx[col], g.dy[row], dw, dh));
      for (int y = g.dy[row]; y < g.dy[row + 1]; y += stepY)
        for (int x = g.dx[col]; x < g.dx[col + 1]; x += stepX)
          m_graphics->DrawImage(cell.get(), Gdiplus::Rect(x, y, stepX, stepY), 0, 0, sw, sh, Gdiplus::UnitPixel,
                                &attributes);
      m_graphics->Restore(state);
    }
  }
  m_graphics->SetInterpolationMode(previous);
}

void GdiplusCanvas::DrawString(std::wstring_view s, const Rect& r, const FontSpec& f, Color c, unsigned flags) {
  // A single run with link -1 lets GdiplusText take its one-paragraph path through GDI+'s own
  // string drawing.
  m_text.Draw(*m_graphics, {TextRun{std::wstring(s), f, c, -1}}, r, flags, nullptr);
}

Size GdiplusCanvas::MeasureString(std::wstring_view s, const FontSpec& f, unsigned flags, int maxWidth) {
  // The colour only matters when drawing, so measuring passes opaque black.
  return m_text.Measure(*m_graphics, {TextRun{std::wstring(s), f, 0xFF000000, -1}}, flags, maxWidth);
}

void GdiplusCanvas::DrawRuns(const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
                             std::vector<LinkArea>* links) {
  m_text.Draw(*m_graphics, runs, r, flags, links);
}

Size GdiplusCanvas::MeasureRuns(const std::vector<TextRun>& runs, unsigned flags, int maxWidth) {
  return m_text.Measure(*m_graphics, runs, flags, maxWidth);
}

FontMetrics GdiplusCanvas::Metrics(const FontSpec& f) { return m_text.Metrics(f); }

// GDI+ does not tell which characters its fonts lacked.
int GdiplusCanvas::MissingGlyphs(const std::vector<TextRun>&) { return 0; }

void GdiplusCanvas::PushClip(const Rect& r) {
  // Each push saves the whole Graphics state before narrowing the clip, and PopClip restores it; a
  // rectangle with negative size becomes empty and clips everything out.
  m_clips.push_back(m_graphics->Save());
  m_graphics->IntersectClip(Gdiplus::Rect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0)));
}

void GdiplusCanvas::PopClip() {
  if (m_clips.empty()) return;  // unbalanced pop: the base state is never restored away
  m_graphics->Restore(m_clips.back());
  m_clips.pop_back();
}

const std::uint32_t* GdiplusCanvas::Pixels() const {
  // A synchronous flush waits until pending drawing has reached m_pixels before the pointer is
  // handed out.
  m_graphics->Flush(Gdiplus::FlushIntentionSync);
  return m_pixels.data();
}

Image GdiplusCanvas::Snapshot() const {
  Image out;
  out.width = m_width;
  out.height = m_height;
  const std::uint32_t* p = Pixels();
  // Copies width * height values through Pixels, so the snapshot includes everything drawn up to
  // this point.
  out.pixels.assign(p, p + m_pixels.size());
  return out;
}

std::unique_ptr<Canvas> CreateImageCanvas(int width, int height) {
  auto canvas = std::make_unique<GdiplusCanvas>(width, height);
  if (!canvas->valid()) return nullptr;
  return canvas;
}

}  // namespace platform

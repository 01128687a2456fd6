/*
 * Implements Canvas on a cairo context over an image surface; the canvas owns both and destroys
 * them together. Each draw call brackets its colour, line and fill settings in
 * cairo_save/cairo_restore so nothing leaks into the next call. PushClip instead leaves one saved
 * state open per level, and PopClip closes it. Text is handed to a CairoText helper. Images are
 * wrapped as cairo surfaces over their pixels and drawn cell by cell from a nine-slice grid.
 * ImageFromSurface and CreateImageCanvas convert between surfaces and Image.
 */
#include "platform/posix/canvas/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/nine_slice.h"
#include "platform/posix/canvas/cairo_text.h"

namespace platform {
namespace {

double Channel(Color c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

}  // namespace

// Takes ownership of the surface. CreateImageCanvas passes only surfaces whose status is success.
CairoCanvas::CairoCanvas(cairo_surface_t* surface)
    : m_surface(surface), m_cr(cairo_create(surface)), m_text(std::make_unique<CairoText>()) {}

CairoCanvas::~CairoCanvas() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
}

int CairoCanvas::Width() const { return cairo_image_surface_get_width(m_surface); }
int CairoCanvas::Height() const { return cairo_image_surface_get_height(m_surface); }

void CairoCanvas::SetColor(Color c) {
  cairo_set_source_rgba(m_cr, Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24));
}

// The radius is clamped to half the shorter side: 20 x 10 with radius 8 uses 5, giving round ends.
// The arcs run clockwise from the top-right corner.
void CairoCanvas::RoundRectPath(double x, double y, double w, double h, double radius) {
  double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
  cairo_new_sub_path(m_cr);
  cairo_arc(m_cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(m_cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(m_cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(m_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(m_cr);
}

void CairoCanvas::FillRect(const Rect& r, Color c) {
  if (r.IsEmpty()) return;
  cairo_save(m_cr);
  SetColor(c);
  cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

// When the border is too thick for an inner rectangle, the outer one is filled solid: 10 x 10 with
// width 5 is filled completely.
void CairoCanvas::FrameRect(const Rect& r, Color c, int width) {
  if (r.IsEmpty() || width <= 0) return;
  cairo_save(m_cr);
  SetColor(c);
  // Even-odd fill of the outer and inner rectangles: exact pixels for any width.
  cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
  if (r.Width() > 2 * width && r.Height() > 2 * width)
    cairo_rectangle(m_cr, r.left + width, r.top + width, r.Width() - 2 * width, r.Height() - 2 * width);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

void CairoCanvas::FillRoundRect(const Rect& r, int radius, Color c) {
  if (r.IsEmpty()) return;
  cairo_save(m_cr);
  SetColor(c);
  RoundRectPath(r.left, r.top, r.Width(), r.Height(), radius);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

// Cairo strokes centre on the path, so the path is inset by half the width to keep the stroke
// inside r. The radius is reduced by the same half so the outer curve keeps the requested radius.
void CairoCanvas::FrameRoundRect(const Rect& r, int radius, Color c, int width) {
  if (r.IsEmpty() || width <= 0) return;
  cairo_save(m_cr);
  SetColor(c);
  cairo_set_line_width(m_cr, width);
  double half = width / 2.0;
  RoundRectPath(r.left + half, r.top + half, r.Width() - width, r.Height() - width, radius - half);
  cairo_stroke(m_cr);
  cairo_restore(m_cr);
}

void CairoCanvas::DrawLine(Point from, Point to, Color c, int width) {
  if (width <= 0) return;
  cairo_save(m_cr);
  SetColor(c);
  cairo_set_line_width(m_cr, width);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
  // Odd widths sit on pixel centres so a one-pixel line covers one row of pixels.
  double shift = (width % 2) ? 0.5 : 0.0;
  cairo_move_to(m_cr, from.x + shift, from.y + shift);
  cairo_line_to(m_cr, to.x + shift, to.y + shift);
  cairo_stroke(m_cr);
  cairo_restore(m_cr);
}

// Needs at least two points; !(pen.width > 0) also rejects a NaN width.
void CairoCanvas::StrokePolyline(const std::vector<PointF>& points, const Pen& pen) {
  if (points.size() < 2 || !(pen.width > 0)) return;
  cairo_save(m_cr);
  SetColor(pen.color);
  cairo_set_line_width(m_cr, pen.width);
  cairo_set_line_cap(m_cr, pen.cap == LineCap::Square  ? CAIRO_LINE_CAP_SQUARE
                           : pen.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
                                                       : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(m_cr, pen.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : pen.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
  // cairo's whole numbers are pixel edges; the points name pixel centres.
  cairo_move_to(m_cr, points[0].x + 0.5, points[0].y + 0.5);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(m_cr, points[i].x + 0.5, points[i].y + 0.5);
  cairo_stroke(m_cr);
  cairo_restore(m_cr);
}

// The gradient runs in canvas coordinates from r.top to r.bottom, or from r.left to r.right, so
// the colour at the first edge is exactly from.
void CairoCanvas::FillGradient(const Rect& r, Color from, Color to, bool vertical) {
  if (r.IsEmpty()) return;
  cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, r.top, 0, r.bottom)
                                : cairo_pattern_create_linear(r.left, 0, r.right, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, Channel(from, 16), Channel(from, 8), Channel(from, 0),
                                    Channel(from, 24));
  cairo_pattern_add_color_stop_rgba(p, 1, Channel(to, 16), Channel(to, 8), Channel(to, 0), Channel(to, 24));
  cairo_save(m_cr);
  cairo_set_source(m_cr, p);
  cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
  cairo_fill(m_cr);
  cairo_restore(m_cr);
  cairo_pattern_destroy(p);
}

void CairoCanvas::DrawImage(const Image& image, const Rect& dest, const ImageDraw& how) {
  if (how.fade == 0) return;
  const std::optional<SliceGrid> grid = NineSlice(image, dest, how);
  if (!grid) return;
  const int *sx = grid->sx, *sy = grid->sy, *dx = grid->dx, *dy = grid->dy;
  cairo_surface_t* whole = SurfaceOverImage(image);
  const double alpha = how.fade / 255.0;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (how.hole && row == 1 && col == 1) continue;
      int sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      int dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
      // Cells are skipped when an inset is zero or shrinks to nothing.
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      bool tileX = how.xtiled && col == 1, tileY = how.ytiled && row == 1;
      // A cell of its own so that padding and repeats never reach into the neighbouring cell.
      cairo_surface_t* cell = cairo_surface_create_for_rectangle(whole, sx[col], sy[row], sw, sh);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(cell);
      cairo_matrix_t m;
      // The pattern matrix maps canvas to cell: x becomes (x - dx[col]) * sw / dw. With sw 10 and
      // dw 20, canvas x dx[col] + 20 reads cell x 10. Tiled axes keep a 1:1 scale and repeat.
      cairo_matrix_init_scale(&m, tileX ? 1.0 : double(sw) / dw, tileY ? 1.0 : double(sh) / dh);
      cairo_matrix_translate(&m, -dx[col], -dy[row]);
      cairo_pattern_set_matrix(p, &m);
      // Padding repeats the cell's edge pixels, so filtering at the cell border does not fade
      // towards transparency.
      cairo_pattern_set_extend(p, (tileX || tileY) ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
      bool same = (tileX || sw == dw) && (tileY || sh == dh);
      // At 1:1 scale, nearest filtering copies pixels unchanged; scaled cells use smoother
      // filtering.
      cairo_pattern_set_filter(p, same ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
      cairo_save(m_cr);
      cairo_rectangle(m_cr, dx[col], dy[row], dw, dh);
      cairo_clip(m_cr);
      cairo_set_source(m_cr, p);
      cairo_paint_with_alpha(m_cr, alpha);
      cairo_restore(m_cr);
      cairo_pattern_destroy(p);
      cairo_surface_destroy(cell);
    }
  }
  // The surface borrows the image's memory; finishing it before destroying ends cairo's use of
  // those pixels.
  cairo_surface_finish(whole);
  cairo_surface_destroy(whole);
}

void CairoCanvas::DrawString(std::wstring_view s, const Rect& r, const FontSpec& f, Color c,
                             unsigned flags) {
  m_text->Draw(m_cr, {TextRun{std::wstring(s), f, c, -1}}, r, flags, nullptr);
}

Size CairoCanvas::MeasureString(std::wstring_view s, const FontSpec& f, unsigned flags, int maxWidth) {
  return m_text->Measure({TextRun{std::wstring(s), f, 0xFF000000, -1}}, flags, maxWidth);
}

void CairoCanvas::DrawRuns(const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
                           std::vector<LinkArea>* links) {
  m_text->Draw(m_cr, runs, r, flags, links);
}

Size CairoCanvas::MeasureRuns(const std::vector<TextRun>& runs, unsigned flags, int maxWidth) {
  return m_text->Measure(runs, flags, maxWidth);
}

FontMetrics CairoCanvas::Metrics(const FontSpec& f) { return m_text->Metrics(f); }

int CairoCanvas::MissingGlyphs(const std::vector<TextRun>& runs) { return m_text->MissingGlyphs(runs); }

// A negative width or height becomes zero, so an inverted rectangle clips away everything. Each
// call leaves a cairo_save open that only PopClip closes.
void CairoCanvas::PushClip(const Rect& r) {
  cairo_save(m_cr);
  cairo_rectangle(m_cr, r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
  cairo_clip(m_cr);
  ++m_clipDepth;
}

void CairoCanvas::PopClip() {
  if (m_clipDepth == 0) return;  // unbalanced pop: the base state is never restored away
  --m_clipDepth;
  cairo_restore(m_cr);
}

Image CairoCanvas::Snapshot() const { return ImageFromSurface(m_surface); }

// Flushing makes pending drawing visible in memory. Rows are copied one at a time because the
// stride may exceed width * 4. RGB24 leaves the top byte unspecified, so alpha is forced to 0xFF.
// Null data leaves the pixels zeroed.
Image ImageFromSurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  Image out;
  out.width = cairo_image_surface_get_width(surface);
  out.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height && data; ++y) {
    std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
    std::memcpy(row, data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(out.width) * 4);
    if (opaque)
      for (int x = 0; x < out.width; ++x) row[x] |= 0xFF000000u;
  }
  return out;
}

// The image must outlive the returned surface; DrawImage finishes and destroys it before
// returning.
cairo_surface_t* SurfaceOverImage(const Image& image) {
  // cairo only reads these pixels: the const image stays unchanged.
  return cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())), CAIRO_FORMAT_ARGB32,
      image.width, image.height, image.width * 4);
}

// Non-positive sizes give null, and so does a surface cairo failed to create, which is destroyed
// first.
std::unique_ptr<Canvas> CreateImageCanvas(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return std::make_unique<CairoCanvas>(s);
}

}  // namespace platform

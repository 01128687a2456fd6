// The cairo + pango canvas over an ARGB32 image surface, shared by the image canvas and the X11
// window's back buffer.
#pragma once
#include <cairo.h>

#include <memory>

#include "platform/canvas.h"

namespace platform {

class CairoText;

class CairoCanvas final : public Canvas {
 public:
  // Takes over one reference to the surface.
  explicit CairoCanvas(cairo_surface_t* surface);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  cairo_surface_t* surface() const { return m_surface; }

  int Width() const override;
  int Height() const override;
  void FillRect(const Rect& r, Color c) override;
  void FrameRect(const Rect& r, Color c, int width) override;
  void FillRoundRect(const Rect& r, int radius, Color c) override;
  void FrameRoundRect(const Rect& r, int radius, Color c, int width) override;
  void DrawLine(Point from, Point to, Color c, int width) override;
  void StrokePolyline(const std::vector<PointF>& points, const Pen& pen) override;
  void FillGradient(const Rect& r, Color from, Color to, bool vertical) override;
  void DrawImage(const Image& image, const Rect& dest, const ImageDraw& how) override;
  void DrawString(std::wstring_view s, const Rect& r, const FontSpec& f, Color c,
                  unsigned flags) override;
  Size MeasureString(std::wstring_view s, const FontSpec& f, unsigned flags, int maxWidth) override;
  void DrawRuns(const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
                std::vector<LinkArea>* links) override;
  Size MeasureRuns(const std::vector<TextRun>& runs, unsigned flags, int maxWidth) override;
  FontMetrics Metrics(const FontSpec& f) override;
  int MissingGlyphs(const std::vector<TextRun>& runs) override;
  void PushClip(const Rect& r) override;
  void PopClip() override;
  Image Snapshot() const override;

 private:
  void SetColor(Color c);
  void RoundRectPath(double x, double y, double w, double h, double radius);

  cairo_surface_t* m_surface;
  cairo_t* m_cr;
  std::unique_ptr<CairoText> m_text;
  int m_clipDepth = 0;
};

// Copies a surface's pixels into an image (ARGB32 or RGB24 surfaces).
Image ImageFromSurface(cairo_surface_t* surface);
// A surface over the image's own pixels, to be read only; the image must outlive it.
cairo_surface_t* SurfaceOverImage(const Image& image);

}  // namespace platform

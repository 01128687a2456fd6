// The canvas over GDI+: an image in memory that the Win32 window also puts on the screen.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/win32/canvas/gdiplus_session.h"
#include "platform/win32/canvas/gdiplus_text.h"

namespace platform {

// Draws into its own pixel buffer; the drawing and text methods use m_graphics without a null
// check, so they may be called only when valid() is true.
class GdiplusCanvas final : public Canvas {
 public:
  GdiplusCanvas(int width, int height);
  // True only when the bitmap and Graphics were both created without error.
  bool valid() const { return m_graphics != nullptr; }

  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  void FillRect(const Rect& r, Color c) override;
  void FrameRect(const Rect& r, Color c, int width) override;
  void FillRoundRect(const Rect& r, int radius, Color c) override;
  void FrameRoundRect(const Rect& r, int radius, Color c, int width) override;
  void DrawLine(Point from, Point to, Color c, int width) override;
  void StrokePolyline(const std::vector<PointF>& points, const Pen& pen) override;
  void FillGradient(const Rect& r, Color from, Color to, bool vertical) override;
  void DrawImage(const Image& image, const Rect& dest, const ImageDraw& how) override;
  void DrawString(std::wstring_view s, const Rect& r, const FontSpec& f, Color c, unsigned flags) override;
  Size MeasureString(std::wstring_view s, const FontSpec& f, unsigned flags, int maxWidth) override;
  void DrawRuns(const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
                std::vector<LinkArea>* links) override;
  Size MeasureRuns(const std::vector<TextRun>& runs, unsigned flags, int maxWidth) override;
  FontMetrics Metrics(const FontSpec& f) override;
  int MissingGlyphs(const std::vector<TextRun>& runs) override;
  void PushClip(const Rect& r) override;
  void PopClip() override;
  Image Snapshot() const override;

  // Premultiplied BGRA rows, top first, as drawn so far.
  const std::uint32_t* Pixels() const;

 private:
  int m_width, m_height;
  // Members are destroyed in reverse order, so the vector also outlives the bitmap and Graphics
  // that write into it.
  std::vector<std::uint32_t> m_pixels;  // before the bitmap that draws into it
  std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
  // One saved state per PushClip, restored last first by PopClip.
  std::vector<Gdiplus::GraphicsState> m_clips;
  // Font and family caches are per canvas.
  GdiplusText m_text;
};

}  // namespace platform

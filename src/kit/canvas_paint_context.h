// The paint context of a window: the platform canvas, with the window's font table and the
// skin's images.
#pragma once
#include "kit/paint_context.h"
#include "platform/canvas.h"

class CPaintManagerUI;

// Implements the kit paint interface on a canvas and a paint manager that it borrows.
class CCanvasPaintContext : public CPaintContext {
 public:
  // Both are kept as references, so the canvas and the manager must outlive this context.
  CCanvasPaintContext(platform::Canvas& canvas, const CPaintManagerUI& manager) : m_canvas(canvas), m_manager(manager) {}

  void FillRect(const UiRect& rc, UiColor color) override;
  void FillRoundRect(const UiRect& rc, UiSize round, UiColor color) override;
  void DrawBorder(const UiRect& rc, int width, UiSize round, UiColor color) override;
  void DrawLines(const std::vector<UiPointF>& points, const UiPen& pen) override;
  bool DrawImage(const UiRect& dest, const kitattr::ImageSpec& image) override;
  void DrawText(const UiRect& rc, std::wstring_view text, const UiTextStyle& style) override;
  std::vector<std::vector<UiRect>> DrawMarkup(const UiRect& rc, const MarkupText& text,
                                              const UiTextStyle& style) override;
  UiSize MeasureText(std::wstring_view text, int font, int width) override;
  void PushClip(const UiRect& rc) override;
  void PopClip() override;

 private:
  // Resolves a font id through the manager's font table into a platform font spec.
  platform::FontSpec Font(int id) const;

  platform::Canvas& m_canvas;
  const CPaintManagerUI& m_manager;
};

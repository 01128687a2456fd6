// Text for the GDI+ canvas: one-look paragraphs through GDI+'s own layout (bidirectional text and
// line breaking as the system does them), runs of several looks laid out word by word here.
#pragma once
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/win32/canvas/gdiplus_fonts.h"

namespace platform {

class GdiplusText {
 public:
  void Draw(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
            std::vector<LinkArea>* links);
  Size Measure(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, unsigned flags, int maxWidth);
  FontMetrics Metrics(const FontSpec& f);

 private:
  struct Piece;
  struct Line;
  struct Layout;
  void DrawParagraph(Gdiplus::Graphics& g, const TextRun& run, const Rect& r, unsigned flags);
  Size MeasureParagraph(Gdiplus::Graphics& g, const TextRun& run, unsigned flags, int maxWidth);
  Layout LayOut(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, unsigned flags, int maxWidth,
                int maxHeight);
  void MeasurePiece(Gdiplus::Graphics& g, const TextRun& run, Piece& p);
  void CutWithEllipsis(Gdiplus::Graphics& g, const std::vector<TextRun>& runs, Layout& l, int maxWidth,
                       int maxHeight);

  GdiplusFonts m_fonts;
};

}  // namespace platform

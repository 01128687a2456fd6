// Text through pango on a cairo context: layouts, fonts mapped from the font table, link boxes.
#pragma once
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

namespace platform {

class CairoText {
 public:
  CairoText();
  ~CairoText();
  CairoText(const CairoText&) = delete;
  CairoText& operator=(const CairoText&) = delete;

  void Draw(cairo_t* cr, const std::vector<TextRun>& runs, const Rect& r, unsigned flags,
            std::vector<LinkArea>* links);
  Size Measure(const std::vector<TextRun>& runs, unsigned flags, int maxWidth);
  FontMetrics Metrics(const FontSpec& f);
  // Characters no font of the runs' family lists could show (drawn as boxes).
  int MissingGlyphs(const std::vector<TextRun>& runs);

 private:
  struct Layout;
  Layout MakeLayout(const std::vector<TextRun>& runs, unsigned flags, int width, int height);
  const PangoFontDescription* Font(const FontSpec& f);
  void FollowLanguage();

  PangoContext* m_context;
  std::string m_language;
  std::unordered_map<std::wstring, PangoFontDescription*> m_fonts;
};

}  // namespace platform

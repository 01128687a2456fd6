// Fonts for the GDI+ canvas: the font table's faces, and stand-ins where a face is not installed.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/win32/canvas/gdiplus_session.h"

namespace platform {

class GdiplusFonts {
 public:
  // Null only when no font at all is installed.
  const Gdiplus::Font* Font(const FontSpec& f);
  const Gdiplus::FontFamily* Family(const std::wstring& face);
  // Pixels above and below the baseline and between baselines, unrounded.
  struct Cell {
    float ascent = 0, descent = 0, lineSpacing = 0;
  };
  Cell CellOf(const FontSpec& f);

 private:
  std::map<std::wstring, std::unique_ptr<Gdiplus::FontFamily>> m_families;
  std::map<std::wstring, std::unique_ptr<Gdiplus::Font>> m_fonts;
  std::string m_language;
};

}  // namespace platform

#include "platform/win32/canvas/gdiplus_fonts.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

constexpr int kMaxSize = 1000;  // pixels; a font table entry beyond this is a typo

// The system's own UI faces for the language's script, tried when the requested face is missing.
std::vector<std::wstring> StandIns(const std::string& language) {
  // rfind at position 0 is a prefix test, so order matters: "zh-TW" and "zh-Hant" are checked
  // before the broader "zh", which would also match them.
  auto is = [&](const char* prefix) { return language.rfind(prefix, 0) == 0; };
  std::vector<std::wstring> faces;
  if (is("zh-TW") || is("zh-HK") || is("zh-Hant")) faces = {L"Microsoft JhengHei", L"PMingLiU"};
  else if (is("zh")) faces = {L"Microsoft YaHei", L"SimSun"};
  else if (is("ja")) faces = {L"Meiryo UI", L"MS UI Gothic"};
  else if (is("ko")) faces = {L"Malgun Gothic", L"Gulim"};
  else if (is("hi")) faces = {L"Nirmala UI", L"Mangal"};
  // The generic faces are tried last for every language, after any script-specific ones.
  faces.insert(faces.end(), {L"Segoe UI", L"Tahoma", L"Arial", L"Microsoft Sans Serif"});
  return faces;
}

std::unique_ptr<Gdiplus::FontFamily> Installed(const std::wstring& face) {
  auto family = std::make_unique<Gdiplus::FontFamily>(face.c_str());
  if (family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
  return family;
}

// Any installed family: text in an odd face beats text that silently vanishes.
std::unique_ptr<Gdiplus::FontFamily> FirstInstalled() {
  Gdiplus::InstalledFontCollection all;
  if (all.GetFamilyCount() <= 0) return nullptr;
  Gdiplus::FontFamily first;
  int found = 0;
  if (all.GetFamilies(1, &first, &found) != Gdiplus::Ok || found != 1) return nullptr;
  return std::unique_ptr<Gdiplus::FontFamily>(first.Clone());
}

int Style(const FontSpec& f) {
  return (f.bold ? Gdiplus::FontStyleBold : 0) | (f.italic ? Gdiplus::FontStyleItalic : 0) |
         (f.underline ? Gdiplus::FontStyleUnderline : 0);
}

}  // namespace

const Gdiplus::FontFamily* GdiplusFonts::Family(const std::wstring& face) {
  std::string language = CurrentTextLanguage();
  // The fonts are cleared along with the families because each font was built from a family that
  // may now resolve differently.
  if (language != m_language) {  // stand-ins depend on the language
    m_language = language;
    m_fonts.clear();
    m_families.clear();
  }
  auto it = m_families.find(face);
  if (it != m_families.end()) return it->second.get();
  std::unique_ptr<Gdiplus::FontFamily> family = face.empty() ? nullptr : Installed(face);
  for (const std::wstring& standIn : StandIns(m_language)) {
    if (family) break;
    family = Installed(standIn);
  }
  if (!family) family = FirstInstalled();
  // Even a null result is cached, so later lookups of that face skip the search.
  return m_families.emplace(face, std::move(family)).first->second.get();
}

const Gdiplus::Font* GdiplusFonts::Font(const FontSpec& f) {
  const Gdiplus::FontFamily* family = Family(f.face);
  if (!family) return nullptr;
  // The key joins face, unclamped size and style with a control character, so a face name cannot
  // run into the size digits.
  const std::wstring key = f.face + L'\x1f' + std::to_wstring(f.size) + L'\x1f' + std::to_wstring(Style(f));
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second.get();
  // Sizes are limited to 1 to kMaxSize pixels: 0 becomes 1 and 5000 becomes 1000.
  auto font = std::make_unique<Gdiplus::Font>(family, static_cast<Gdiplus::REAL>(std::clamp(f.size, 1, kMaxSize)),
                                              Style(f), Gdiplus::UnitPixel);
  if (font->GetLastStatus() != Gdiplus::Ok) font.reset();
  return m_fonts.emplace(key, std::move(font)).first->second.get();
}

GdiplusFonts::Cell GdiplusFonts::CellOf(const FontSpec& f) {
  const Gdiplus::FontFamily* family = Family(f.face);
  if (!family) return {};
  // Only bold and italic are passed to the family's metric queries.
  const int style = Style(f) & ~Gdiplus::FontStyleUnderline;
  const float em = family->GetEmHeight(style);
  if (em <= 0) return {};
  // Design units are scaled by size over em height: a 16-pixel font in a family with a 2048-unit
  // em whose ascent is 1854 units has ascent 1854 * 16 / 2048, about 14.5 pixels.
  const float scale = static_cast<float>(std::clamp(f.size, 1, kMaxSize)) / em;
  return {family->GetCellAscent(style) * scale, family->GetCellDescent(style) * scale,
          family->GetLineSpacing(style) * scale};
}

}  // namespace platform

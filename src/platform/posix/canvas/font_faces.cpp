/*
 * Maps a font-table face name and a UI language to a comma-separated Noto family list for pango.
 * The face decides only serif versus sans and a fallback CJK variant. A Chinese, Japanese or
 * Korean language overrides that variant, and the language also decides which script's family
 * leads the list.
 */
#include "platform/posix/canvas/font_faces.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/canvas.h"

namespace platform {
namespace {

// CJK glyph-form variant; None means the face or language has no CJK preference.
enum class Cjk { None, Simplified, Traditional, Japanese, Korean };

struct FaceRule {
  const wchar_t* face;  // lower case
  bool serif;
  Cjk cjk;
};

// Faces the skins use or a layout might name; anything else is sans.
const FaceRule kFaces[] = {
    {L"times new roman", true, Cjk::None},   {L"georgia", true, Cjk::None},
    {L"microsoft yahei", false, Cjk::Simplified}, {L"simhei", false, Cjk::Simplified},
    {L"simsun", true, Cjk::Simplified},      {L"nsimsun", true, Cjk::Simplified},
    {L"\u5fae\u8f6f\u96c5\u9ed1", false, Cjk::Simplified},  // the YaHei's Chinese name
    {L"\u5b8b\u4f53", true, Cjk::Simplified},                // SimSun's Chinese name
    {L"microsoft jhenghei", false, Cjk::Traditional}, {L"pmingliu", true, Cjk::Traditional},
    {L"mingliu", true, Cjk::Traditional},
    {L"meiryo ui", false, Cjk::Japanese},    {L"meiryo", false, Cjk::Japanese},
    {L"ms ui gothic", false, Cjk::Japanese}, {L"ms gothic", false, Cjk::Japanese},
    {L"ms mincho", true, Cjk::Japanese},     {L"yu gothic", false, Cjk::Japanese},
    {L"batang", true, Cjk::Korean},          {L"gulim", false, Cjk::Korean},
    {L"dotum", false, Cjk::Korean},          {L"malgun gothic", false, Cjk::Korean},
};

// Case-insensitive prefix test: each language byte is lowered before it is compared with the
// lower-case pattern. The Traditional prefixes are tested before plain "zh", so "zh-TW" is not
// taken as Simplified.
Cjk CjkOfLanguage(std::string_view lang) {
  auto starts = [&](std::string_view p) {
    return lang.size() >= p.size() && std::equal(p.begin(), p.end(), lang.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  if (starts("ja")) return Cjk::Japanese;
  if (starts("ko")) return Cjk::Korean;
  if (starts("zh-tw") || starts("zh-hk") || starts("zh-mo") || starts("zh-hant") || starts("zh_tw") ||
      starts("zh_hk"))
    return Cjk::Traditional;
  if (starts("zh")) return Cjk::Simplified;
  return Cjk::None;
}

// None and Simplified both give SC.
const char* CjkSuffix(Cjk c) {
  switch (c) {
    case Cjk::Traditional: return "TC";
    case Cjk::Japanese: return "JP";
    case Cjk::Korean: return "KR";
    default: return "SC";
  }
}

}  // namespace

std::string FamilyListFor(std::wstring_view face, std::string_view language) {
  std::wstring lower(face);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  FaceRule rule{L"", false, Cjk::None};
  // A face missing from the table keeps this rule: sans, no CJK variant.
  for (const FaceRule& r : kFaces)
    if (lower == r.face) rule = r;

  const bool serif = rule.serif;
  // Chinese text in a Japanese face still wants Chinese glyph forms: the language decides the
  // variant whenever it is a CJK one.
  Cjk variant = CjkOfLanguage(language);
  if (variant == Cjk::None) variant = rule.cjk;
  const std::string cjk = std::string(serif ? "Noto Serif CJK " : "Noto Sans CJK ") + CjkSuffix(variant);
  const std::string latin = serif ? "Noto Serif" : "Noto Sans";
  const std::string arabic = serif ? "Noto Naskh Arabic" : "Noto Sans Arabic";
  const std::string thai = serif ? "Noto Serif Thai" : "Noto Sans Thai";
  const std::string devanagari = serif ? "Noto Serif Devanagari" : "Noto Sans Devanagari";

  std::vector<std::string> order;
  // Unlike CjkOfLanguage, this prefix test compares the language as given, without lowering it.
  auto lang = [&](std::string_view p) { return language.substr(0, p.size()) == p; };
  if (lang("ar")) order.push_back(arabic);
  if (lang("th")) order.push_back(thai);
  if (lang("hi")) order.push_back(devanagari);
  // The CJK family leads, after any script family, only when the face itself is a CJK face.
  if (rule.cjk != Cjk::None) order.push_back(cjk);
  // The remaining families follow in fixed order, and any already placed is skipped, so each
  // appears once. Example: "SimSun" with "ja" gives "Noto Serif CJK JP,Noto Serif,Noto Naskh
  // Arabic,Noto Serif Thai,Noto Serif Devanagari".
  for (const std::string& f : {latin, arabic, thai, devanagari, cjk})
    if (std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
  std::string list;
  for (const std::string& f : order) list += (list.empty() ? "" : ",") + f;
  return list;
}

}  // namespace platform

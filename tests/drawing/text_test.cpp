// Text through pango: every UI language shapes with the pinned fonts, right-to-left runs run right
// to left, and the layout flags place the ink where the kit expects it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "pixels.h"
#include "platform/canvas.h"
#include "platform/posix/canvas/cairo_text.h"
#include "platform/posix/canvas/font_faces.h"
#include "platform/text.h"

namespace {

using drawtest::FindInk;
using drawtest::InkBox;
using platform::FontSpec;
using platform::Rect;
using platform::TextRun;
namespace text = platform::text;

const FontSpec kTahoma{L"Tahoma", 14, false, false, false};

// Sets the text language and restores "en" on scope exit, even when an ASSERT leaves the test
// early.
struct LanguageGuard {
  explicit LanguageGuard(const char* tag) { platform::SetTextLanguage(tag); }
  ~LanguageGuard() { platform::SetTextLanguage("en"); }
};

std::unique_ptr<platform::Canvas> White(int w, int h) {
  auto c = platform::CreateImageCanvas(w, h);
  // An opaque white background lets FindInk treat any other pixel as ink.
  c->FillRect({0, 0, w, h}, 0xFFFFFFFF);
  return c;
}

InkBox DrawAndFindInk(const std::wstring& s, const Rect& r, unsigned flags, int w, int h,
                      const FontSpec& f = kTahoma) {
  auto c = White(w, h);
  c->DrawString(s, r, f, 0xFF000000, flags);
  return FindInk(c->Snapshot(), 0xFFFFFFFF);
}

// Every label text of a language file, entities resolved.
std::vector<std::wstring> LanguageTexts(const std::string& file) {
  std::ifstream in(std::string(QM_SOURCE_DIR "/res/skin/language/") + file, std::ios::binary);
  std::string xml{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::wstring> out;
  // Captures each text attribute's value with a regex rather than an XML parser.
  static const std::regex attr("text=\"([^\"]*)\"");
  for (std::sregex_iterator it(xml.begin(), xml.end(), attr), end; it != end; ++it) {
    std::string t = (*it)[1];
    // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
    for (auto [from, to] : {std::pair<std::string, std::string>{"&#10;", "\n"}, {"&quot;", "\""},
                            {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&amp;", "&"}}) {
      for (std::size_t at; (at = t.find(from)) != std::string::npos;) t.replace(at, from.size(), to);
    }
    out.push_back(platform::Utf8ToWide(t));
  }
  return out;
}

const struct Language {
  const char* file;
  const char* tag;
  const wchar_t* sample;  // the "space required" label
} kLanguages[] = {
    {"language_arabic.xml", "ar", L"المساحة المطلوبة: 512 ميغابايت"},
    {"language_chinese.xml", "zh-CN", L"所需空间：512MB"},
    {"language_chinesetrad.xml", "zh-TW", L"所需空間：512MB"},
    {"language_czech.xml", "cs", L"Potřebné místo: 512 MB"},
    {"language_english.xml", "en", L"Space required: 512MB"},
    {"language_french.xml", "fr", L"Espace requis : 512 Mo"},
    {"language_german.xml", "de", L"Benötigter Speicherplatz: 512 MB"},
    {"language_hindi.xml", "hi", L"आवश्यक स्थान: 512 MB"},
    {"language_indonesian.xml", "id", L"Ruang yang dibutuhkan: 512 MB"},
    {"language_italiano.xml", "it", L"Spazio richiesto: 512 MB"},
    {"language_japanese.xml", "ja", L"必要な空き容量: 512MB"},
    {"language_korean.xml", "ko", L"필요한 공간: 512MB"},
    {"language_malay.xml", "ms", L"Ruang diperlukan: 512 MB"},
    {"language_nederland.xml", "nl", L"Benodigde ruimte: 512 MB"},
    {"language_portuguese.xml", "pt", L"Espaço necessário: 512 MB"},
    {"language_russian.xml", "ru", L"Требуется места: 512 МБ"},
    {"language_spanish.xml", "es", L"Espacio necesario: 512 MB"},
    {"language_swedish.xml", "sv", L"Utrymme som krävs: 512 MB"},
    {"language_thai.xml", "th", L"พื้นที่ที่ต้องใช้: 512 MB"},
    {"language_turkish.xml", "tr", L"Gereken alan: 512 MB"},
};

TEST(Text, EveryLanguageFileShapesWithNoMissingGlyph) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.file);
    LanguageGuard guard(lang.tag);
    platform::CairoText text;
    const auto texts = LanguageTexts(lang.file);
    // A file that fails to open reads as an empty string and yields no texts, so this also catches
    // a missing file.
    ASSERT_GT(texts.size(), 5u);
    // Each label is checked in four faces, each mapped for the current language.
    for (const wchar_t* face : {L"Tahoma", L"Times New Roman", L"Microsoft YaHei", L"batang"}) {
      for (const std::wstring& t : texts) {
        FontSpec f{face, 12, false, false, false};
        // Zero missing glyphs means the pinned fonts cover every character of the label in this
        // face.
        EXPECT_EQ(text.MissingGlyphs({TextRun{t, f, 0xFF000000, -1}}), 0)
            << platform::WideToUtf8(face) << ": " << platform::WideToUtf8(t);
      }
    }
    // The language's sample label must draw visible ink more than 40 pixels wide.
    const InkBox ink = DrawAndFindInk(lang.sample, {0, 0, 400, 40}, text::kVCenter | text::kSingleLine, 400, 40);
    EXPECT_FALSE(ink.empty());
    EXPECT_GT(ink.right - ink.left, 40);
  }
}

TEST(Text, ArabicRunsRightToLeft) {
  LanguageGuard guard("ar");
  // Natural alignment of a right-to-left paragraph is the right edge.
  const InkBox natural = DrawAndFindInk(L"المساحة المطلوبة", {0, 0, 300, 30}, text::kSingleLine, 300, 30);
  ASSERT_FALSE(natural.empty());
  // Natural alignment puts the Arabic ink near the right edge: it starts past 100 and reaches at
  // least 290 of 300.
  EXPECT_GT(natural.left, 100);
  EXPECT_GE(natural.right, 290);
  const InkBox right = DrawAndFindInk(L"العربية", {0, 0, 300, 30}, text::kRight | text::kSingleLine, 300, 30);
  EXPECT_LT(right.left, 200);  // "right" mirrors to the line's end: the left edge
  const InkBox latin = DrawAndFindInk(L"Install", {0, 0, 300, 30}, text::kSingleLine, 300, 30);
  // Latin text with the same flags starts at the left edge.
  EXPECT_LT(latin.left, 5);

  // The first word in reading order lands right of the second.
  auto c = White(300, 30);
  std::vector<platform::LinkArea> links;
  // The words carry link ids 0 and 1. The space carries -1 and yields no LinkArea, so exactly two
  // come back.
  c->DrawRuns({{L"المساحة", kTahoma, 0xFF000000, 0}, {L" ", kTahoma, 0xFF000000, -1},
               {L"المطلوبة", kTahoma, 0xFF000000, 1}},
              {0, 0, 300, 30}, text::kSingleLine, &links);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].link, 0);
  // Allows 2 pixels of overlap between the two boxes.
  EXPECT_GT(links[0].rect.left, links[1].rect.right - 2);
}

TEST(Text, AlignmentFlagsPlaceTheInk) {
  struct Case {
    const char* name;
    unsigned flags;
    bool (*check)(const InkBox&);
  } cases[] = {
      {"left top", text::kSingleLine, [](const InkBox& b) { return b.left < 4 && b.top < 8; }},
      {"centre", text::kCenter | text::kVCenter | text::kSingleLine,
       [](const InkBox& b) { return std::abs((b.left + b.right) / 2 - 100) < 4 && std::abs((b.top + b.bottom) / 2 - 30) < 5; }},
      {"right bottom", text::kRight | text::kBottom | text::kSingleLine,
       [](const InkBox& b) { return b.right > 193 && b.bottom > 50; }},
  };
  for (const Case& c : cases) {
    const InkBox b = DrawAndFindInk(L"Install Now", {0, 0, 200, 60}, c.flags, 200, 60);
    EXPECT_TRUE(c.check(b)) << c.name << ": " << b.left << "," << b.top << " " << b.right << "," << b.bottom;
  }
}

TEST(Text, WrappingEllipsisAndClipping) {
  auto c = White(400, 200);
  const std::wstring sentence = L"Thank you for choosing our software, the quick brown fox jumps";
  // A single-line measure gives one line's height, which the wrapped heights are compared against.
  const platform::Size one = c->MeasureString(sentence, kTahoma, text::kSingleLine, 0);
  const platform::Size wrapped = c->MeasureString(sentence, kTahoma, text::kWordBreak, 120);
  EXPECT_LE(wrapped.cx, 120);
  // At 120 pixels the sentence must break into at least three lines.
  EXPECT_GE(wrapped.cy, 3 * one.cy);
  // Chinese has no spaces and still wraps.
  const platform::Size cjk = c->MeasureString(L"在安装本软件之前请仔细阅读本协议安装或使用本软件", kTahoma, text::kWordBreak, 100);
  EXPECT_LE(cjk.cx, 100);
  EXPECT_GT(cjk.cy, one.cy);

  // Ellipsis keeps the ink inside the width; without it a single line runs out (and is clipped).
  const InkBox cut = DrawAndFindInk(sentence, {0, 0, 100, 30}, text::kSingleLine | text::kEndEllipsis, 300, 30);
  EXPECT_LT(cut.right, 100);
  const InkBox clipped = DrawAndFindInk(sentence, {0, 0, 100, 30}, text::kSingleLine, 300, 30);
  // Without ellipsis, the single line is still cut at the rect's right edge by clipping.
  EXPECT_LT(clipped.right, 100);
  const InkBox free = DrawAndFindInk(sentence, {0, 0, 100, 30}, text::kSingleLine | text::kNoClip, 300, 30);
  // With kNoClip, the ink runs past 150 on the 300-wide canvas.
  EXPECT_GT(free.right, 150);
  // Wrapped text with ellipsis stops at the rectangle's height.
  const InkBox lines = DrawAndFindInk(sentence + L" " + sentence, {0, 0, 120, 40},
                                      text::kWordBreak | text::kEndEllipsis | text::kNoClip, 300, 200);
  // Allows 4 pixels of descent below the 40-pixel rect.
  EXPECT_LT(lines.bottom, 44);
}

TEST(Text, TallScriptsFitTheirMeasuredHeight) {
  // Marks above and below the line (Thai, Devanagari) must stay in the box the layout reports.
  for (auto [tag, s] : {std::pair{"th", L"พื้นที่ที่ต้องใช้ ฏฐ ญู"}, {"hi", L"आवश्यक स्थान कृपया"}, {"en", L"Ágj"}}) {
    LanguageGuard guard(tag);
    auto c = White(300, 100);
    const platform::Size size = c->MeasureString(s, kTahoma, text::kSingleLine, 0);
    const platform::FontMetrics m = c->Metrics(kTahoma);
    EXPECT_GE(m.lineHeight, kTahoma.size) << tag;
    EXPECT_GE(m.ascent + m.descent, kTahoma.size) << tag;
    // Draws in exactly the measured box with kNoClip, so marks that spill above or below would
    // show as ink outside it.
    c->DrawString(s, {10, 20, 10 + size.cx, 20 + size.cy}, kTahoma, 0xFF000000, text::kSingleLine | text::kNoClip);
    const InkBox ink = FindInk(c->Snapshot(), 0xFFFFFFFF);
    EXPECT_GE(ink.top, 20) << tag;
    EXPECT_LT(ink.bottom, 20 + size.cy) << tag;
  }
}

TEST(Text, LinkBoxesCoverTheirInkAndRenderingRepeats) {
  // Each call builds a fresh canvas, so the two renderings share no state.
  auto draw = [](std::vector<platform::LinkArea>* links) {
    auto c = White(200, 80);
    const FontSpec link{L"Tahoma", 12, false, true, false};
    c->DrawRuns({{L"By installing you agree to the ", kTahoma, 0xFF000000, -1},
                 {L"privacy policy", link, 0xFF0000FF, 7},
                 {L" and the terms.", kTahoma, 0xFF000000, -1}},
                {0, 0, 200, 80}, text::kWordBreak, links);
    return c->Snapshot();
  };
  std::vector<platform::LinkArea> links;
  const platform::Image first = draw(&links);
  ASSERT_FALSE(links.empty());
  bool blueInside = false;
  for (const auto& l : links) {
    EXPECT_EQ(l.link, 7);
    // Scans each link box for a pixel that is strongly blue and weakly red.
    for (int y = l.rect.top; y < l.rect.bottom; ++y)
      for (int x = l.rect.left; x < l.rect.right; ++x)
        blueInside |= drawtest::PixelAt(first, x, y).b > 200 && drawtest::PixelAt(first, x, y).r < 100;
  }
  EXPECT_TRUE(blueInside);
  // Passing no link vector must not change what is drawn.
  EXPECT_EQ(first.pixels, draw(nullptr).pixels);  // the same input gives the same pixels
}

TEST(Text, FontTableFacesMapToChosenOpenFamilies) {
  struct Case {
    const wchar_t* face;
    const char* language;
    const char* first;
  } cases[] = {
      {L"Tahoma", "en", "Noto Sans,"},
      {L"Times New Roman", "en", "Noto Serif,"},
      {L"Microsoft YaHei", "zh-CN", "Noto Sans CJK SC,"},
      {L"Microsoft YaHei", "zh-TW", "Noto Sans CJK TC,"},
      {L"Meiryo UI", "en", "Noto Sans CJK JP,"},
      {L"batang", "ko", "Noto Serif CJK KR,"},
      {L"TAHOMA", "ar", "Noto Sans Arabic,"},
      {L"Tahoma", "th", "Noto Sans Thai,"},
      {L"Times New Roman", "hi", "Noto Serif Devanagari,"},
      {L"Some Unknown Face", "ja", "Noto Sans,"},
  };
  for (const Case& c : cases) {
    const std::string list = platform::FamilyListFor(c.face, c.language);
    // rfind with position 0 only matches at the start, so it is a starts-with check. The trailing
    // comma means the family is the first entry of the comma-separated list, not a prefix of a
    // longer name.
    EXPECT_EQ(list.rfind(c.first, 0), 0u) << platform::WideToUtf8(c.face) << " " << c.language << ": " << list;
  }
  // The Japanese UI picks Japanese glyph forms in any face's fallback.
  EXPECT_NE(platform::FamilyListFor(L"Tahoma", "ja").find("Noto Sans CJK JP"), std::string::npos);
}

}  // namespace

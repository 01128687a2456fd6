// A paint context that draws nothing: it records what controls ask for and lays text out in a
// fixed 7 x 14 pixel grid, one line, so link areas and caret positions are predictable.
#pragma once
#include <string>
#include <vector>

#include "kit/paint_context.h"

namespace kittest {

class RecordingContext : public CPaintContext {
 public:
  static constexpr int kCharWidth = 7;
  static constexpr int kLineHeight = 14;

  struct Call {
    std::string what;  // "fill", "round", "border", "lines", "image", "text", "markup"
    UiRect rc;
    std::wstring detail;  // the image file or the text
    UiColor color = 0;
    std::vector<UiPointF> points{};  // lines
    UiPen pen{};                     // lines
    kitattr::ImageSpec attrs{};       // images
  };

  void FillRect(const UiRect& rc, UiColor color) override { calls.push_back({"fill", rc, {}, color}); }
  void FillRoundRect(const UiRect& rc, UiSize, UiColor color) override { calls.push_back({"round", rc, {}, color}); }
  void DrawBorder(const UiRect& rc, int, UiSize, UiColor color) override { calls.push_back({"border", rc, {}, color}); }
  void DrawLines(const std::vector<UiPointF>& points, const UiPen& pen) override {
    calls.push_back({"lines", {}, {}, pen.color, points, pen});
  }
  bool DrawImage(const UiRect& dest, const kitattr::ImageSpec& image) override {
    calls.push_back({"image", dest, image.file, 0, {}, {}, image});
    return true;
  }
  void DrawText(const UiRect& rc, std::wstring_view text, const UiTextStyle& style) override {
    calls.push_back({"text", rc, std::wstring(text), style.color});
  }
  std::vector<std::vector<UiRect>> DrawMarkup(const UiRect& rc, const MarkupText& text,
                                              const UiTextStyle& style) override;
  UiSize MeasureText(std::wstring_view text, int, int) override {
    return {static_cast<int>(text.size()) * kCharWidth, kLineHeight};
  }
  void PushClip(const UiRect&) override {}
  void PopClip() override {}

  // The calls whose detail is `detail`.
  std::vector<Call> Find(const std::string& what, const std::wstring& detail = {}) const;

  std::vector<Call> calls;
};

}  // namespace kittest

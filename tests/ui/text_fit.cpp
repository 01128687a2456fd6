/*
 * Walks a laid-out control tree depth first and measures each shown label's text on the platform
 * canvas, the way the label would draw it, against its padded position rectangle. FindTextMisfits
 * creates a 1x1 image canvas used only for measuring. Check recurses into the children before it
 * tests the control itself, and appends any misfit to the shared output vector. Describe turns one
 * misfit into a readable line for test failures.
 */
#include "text_fit.h"

#include "kit/label.h"
#include "kit/markup.h"
#include "kit/paint_manager.h"
#include "platform/canvas.h"
#include "system/text_helpers.h"

namespace uitest {

namespace {

// Copies the paint manager's font entry for the id, field by field, into the canvas's font
// description.
platform::FontSpec Font(const CPaintManagerUI& manager, int id) {
  const UiFont& f = manager.GetFont(id);
  return {f.face, f.size, f.bold, f.underline, f.italic};
}

void Check(const CPaintManagerUI& manager, CControlUI& control, platform::Canvas& canvas,
           std::vector<TextMisfit>& out) {
  for (std::size_t i = 0; i < control.GetCount(); ++i) Check(manager, *control.GetItemAt(i), canvas, out);
  // Edits and rich edits also expose the Label interface but are skipped, as are hidden controls.
  // Their children have already been checked by the loop above.
  auto* label = static_cast<CLabelUI*>(control.GetInterface(L"Label"));
  if (!label || control.GetInterface(L"Edit") || control.GetInterface(L"RichEdit") || !control.IsShown()) return;
  const std::wstring text = label->GetText();
  if (text.empty()) return;
  const UiRect rc = control.GetPos().Deflate(label->GetTextPadding());
  const unsigned flags = label->GetTextStyle() | platform::text::kNoPrefix;
  // A wrap width is passed only when the style asks for word breaking; otherwise it is zero.
  const int wrapWidth = (flags & platform::text::kWordBreak) ? rc.Width() : 0;
  std::vector<platform::TextRun> runs;
  // HTML labels are split into markup runs. Each run uses the font its markup names, or the
  // control's font when it names none. The colour is a fixed opaque black.
  if (label->IsShowHtml()) {
    for (const MarkupRun& r : ParseMarkup(text).runs)
      runs.push_back({r.text, Font(manager, r.font.value_or(control.GetFont())), 0xFF000000, r.link});
  } else {
    runs.push_back({text, Font(manager, control.GetFont()), 0xFF000000, -1});
  }
  // The end ellipsis is taken out of the flags so the full text size is measured, not a shortened
  // form that would always fit.
  const platform::Size need = canvas.MeasureRuns(runs, flags & ~platform::text::kEndEllipsis, wrapWidth);
  const int missing = canvas.MissingGlyphs(runs);
  // A single line is centred on its band, and some scripts' line boxes are taller than the skin's
  // bands while their ink is not: only wrapped text can run out of height.
  const bool wraps = (flags & platform::text::kWordBreak) != 0;
  // The text passes when its width fits, its height fits if it wraps, and it has no missing
  // glyphs.
  if (need.cx <= rc.Width() && (!wraps || need.cy <= rc.Height()) && missing == 0) return;
  out.push_back({control.GetName(), text, need.cx, need.cy, rc.Width(), rc.Height(), missing});
}

}  // namespace

std::vector<TextMisfit> FindTextMisfits(const CPaintManagerUI& manager) {
  std::vector<TextMisfit> out;
  // When there is no canvas or no root, nothing is checked and the result is empty.
  auto canvas = platform::CreateImageCanvas(1, 1);
  if (canvas && manager.GetRoot()) Check(manager, *manager.GetRoot(), *canvas, out);
  return out;
}

// Gives, for example, name "text" needs 120x16, has 100x16. The missing-glyph count is appended
// only when it is nonzero.
std::string Describe(const TextMisfit& m) {
  return FuntionImpl::WideToUtf8(m.control) + " \"" + FuntionImpl::WideToUtf8(m.text) + "\" needs " +
         std::to_string(m.needWidth) + "x" + std::to_string(m.needHeight) + ", has " + std::to_string(m.width) +
         "x" + std::to_string(m.height) + (m.missingGlyphs ? ", " + std::to_string(m.missingGlyphs) + " missing glyphs" : "");
}

}  // namespace uitest

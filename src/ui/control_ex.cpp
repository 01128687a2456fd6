/*
 * Paints the kit's plain control, then, chosen by the control's name, strokes a check mark or a
 * cross with a 6-pixel pen in the border colour; any other name gets only the plain painting.
 */
#include "ui/control_ex.h"

#include "kit/paint_context.h"

CControlUI* CControlExUI::GetInterface(std::wstring_view name) {
  return name == L"ControlEx" ? this : CControlUI::GetInterface(name);
}

void CControlExUI::DoPaint(CPaintContext& ctx, const UiRect& clip) {
  CControlUI::DoPaint(ctx, clip);
  // Nothing is stroked when the control lies outside the area being repainted.
  if (m_rcItem.Intersect(clip).IsEmpty()) return;
  const double l = m_rcItem.left, t = m_rcItem.top, r = m_rcItem.right, b = m_rcItem.bottom;
  UiPen pen{GetBorderColor(), 6.0, UiLineCap::Square, UiLineJoin::Miter};
  if (GetName() == L"logo_install_ok") {
    // Both strokes meet at the bottom point: one line, so the corner is joined.
    ctx.DrawLines({{l + 25, t + 42}, {l + 38, b - 27.08}, {r - 23.5, t + 26.5}}, pen);
  } else if (GetName() == L"logo_install_fail") {
    constexpr double kInset = 25.83;
    ctx.DrawLines({{l + kInset, t + kInset}, {r - kInset, b - kInset}}, pen);
    ctx.DrawLines({{r - kInset, t + kInset}, {l + kInset, b - kInset}}, pen);
  }
}

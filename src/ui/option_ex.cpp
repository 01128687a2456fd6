/*
 * Extends the option control with two paint changes. A chevron is drawn over the control named
 * "install_setting". Unselected options of the slide-show dot group get a background narrowed on
 * both sides, in place of the usual background and status image.
 */
#include "ui/option_ex.h"

#include "kit/paint_context.h"

namespace {

constexpr std::wstring_view kDotGroup = L"image_play_option";
constexpr int kDotNarrowing = 5;

}  // namespace

CControlUI* COptionExUI::GetInterface(std::wstring_view name) {
  return name == L"OptionEx" ? this : COptionUI::GetInterface(name);
}

bool COptionExUI::IsNarrowDot() const { return GetGroup() == kDotGroup && !IsSelected(); }

void COptionExUI::DoPaint(CPaintContext& ctx, const UiRect& clip) {
  COptionUI::DoPaint(ctx, clip);
  // The chevron is a 10 by 5 pixel polyline near the right edge. It is drawn only when the control
  // meets the clip rectangle.
  if (GetName() != L"install_setting" || m_rcItem.Intersect(clip).IsEmpty()) return;
  const double t = m_rcItem.top, r = m_rcItem.right;
  const UiPen pen{GetTextColor(), 1.5, UiLineCap::Round, UiLineJoin::Round};
  // Points up while the settings panel is open.
  if (IsSelected()) ctx.DrawLines({{r - 13, t + 11}, {r - 8, t + 6}, {r - 3, t + 11}}, pen);
  else ctx.DrawLines({{r - 13, t + 6}, {r - 8, t + 11}, {r - 3, t + 6}}, pen);
}

void COptionExUI::PaintBkColor(CPaintContext& ctx) {
  // The narrowed dot is all the background an unselected dot gets.
  if (IsNarrowDot()) return;
  COptionUI::PaintBkColor(ctx);
}

void COptionExUI::PaintStatusImage(CPaintContext& ctx) {
  if (!IsNarrowDot()) return COptionUI::PaintStatusImage(ctx);
  UiRect rc = m_rcItem;
  rc.left += kDotNarrowing;
  rc.right -= kDotNarrowing;
  // A 20-pixel dot becomes 10 pixels wide. Nothing is drawn when the top byte of the color is zero
  // or the inset leaves no room.
  if (rc.IsEmpty() || (GetBkColor() >> 24) == 0) return;
  const UiSize round = GetBorderRound();
  if (round.cx > 0 || round.cy > 0) ctx.FillRoundRect(rc, round, GetBkColor());
  else ctx.FillRect(rc, GetBkColor());
}

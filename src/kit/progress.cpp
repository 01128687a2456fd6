/*
 * A progress bar whose value is kept inside min..max; the filled part is the value's share of the
 * bar, measured from the left or from the bottom, and the fore image is stretched over that part
 * only. Attributes set from the layout go through the same setters as code, and each change
 * invalidates the control. Also a multiline, top-aligned label.
 */
#include "kit/progress.h"

#include <algorithm>

#include "kit/paint_context.h"

CControlUI* CProgressUI::GetInterface(std::wstring_view name) {
  return name == L"Progress" ? this : CLabelUI::GetInterface(name);
}

void CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"min") SetMinValue(kitattr::Int(value).value_or(0));
  else if (name == L"max") SetMaxValue(kitattr::Int(value).value_or(100));
  else if (name == L"value") SetValue(kitattr::Int(value).value_or(0));
  else if (name == L"hor") m_horizontal = kitattr::Bool(value);
  else if (name == L"foreimage") m_foreImage = value;
  CLabelUI::SetAttribute(name, value);
}

void CProgressUI::SetMinValue(int min) {
  m_min = min;
  // Raising the minimum pulls the value up with it.
  m_value = std::max(m_value, m_min);
  Invalidate();
}

void CProgressUI::SetMaxValue(int max) {
  m_max = max;
  // The upper bound is max(min, max), so a maximum below the minimum leaves the value at or above
  // min.
  m_value = std::min(m_value, std::max(m_min, m_max));
  Invalidate();
}

void CProgressUI::SetValue(int value) {
  // Upper bound max(m_min, m_max) keeps the clamp's low bound at or below its high bound.
  value = std::clamp(value, m_min, std::max(m_min, m_max));
  if (value == m_value) return;
  m_value = value;
  Invalidate();
}

UiRect CProgressUI::GetFilledRect() const {
  UiRect rc = m_rcItem;
  // A range of zero or less gives an empty rectangle, which PaintStatusImage skips.
  if (m_max <= m_min) return {rc.left, rc.top, rc.left, rc.top};
  // Multiplied as long long so width times progress cannot overflow int.
  const long long span = m_max - m_min, done = m_value - m_min;
  // Example: a 200 px bar with min 0, max 100, value 30 gives right = left + 200*30/100 = left +
  // 60.
  if (m_horizontal) rc.right = rc.left + static_cast<int>(rc.Width() * done / span);
  else rc.top = rc.bottom - static_cast<int>(rc.Height() * done / span);
  return rc;
}

void CProgressUI::PaintStatusImage(CPaintContext& ctx) {
  const UiRect filled = GetFilledRect();
  if (filled.IsEmpty() || m_foreImage.empty()) return;
  const auto image = kitattr::Image(m_foreImage);
  if (!image) return;
  // The image is laid over the filled part only, so its rounded ends stay whole.
  ctx.DrawImage(filled, *image);
}

CRichEditUI::CRichEditUI() {
  // Set through SetAttribute so they reach the label as layout attributes would.
  SetAttribute(L"multiline", L"true");
  SetAttribute(L"valign", L"top");
}

CControlUI* CRichEditUI::GetInterface(std::wstring_view name) {
  return name == L"RichEdit" ? this : CLabelUI::GetInterface(name);
}

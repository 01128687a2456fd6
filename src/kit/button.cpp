/*
 * Buttons click when a press that began on them ends inside them, or on Return or Space. Options
 * build a selected state on that click, and check boxes only add their interface name. Painting
 * takes the first state image that draws, and text colours fall back to the label's when unset.
 */
#include "kit/button.h"

#include "kit/paint_manager.h"

// A virtual call in a constructor resolves to CButtonUI's own SetAttribute, which passes align on
// to the label.
CButtonUI::CButtonUI() { SetAttribute(L"align", L"center"); }

CControlUI* CButtonUI::GetInterface(std::wstring_view name) {
  return name == L"Button" ? this : CLabelUI::GetInterface(name);
}

void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"normalimage") m_normalImage = value;
  else if (name == L"hotimage") m_hotImage = value;
  else if (name == L"pushedimage") m_pushedImage = value;
  else if (name == L"disabledimage") m_disabledImage = value;
  else if (name == L"focusedimage") m_focusedImage = value;
  else if (name == L"pushedtextcolor") m_pushedTextColor = kitattr::Color(value).value_or(0);
  // The button's own attributes reach the label too, as does every other one.
  CLabelUI::SetAttribute(name, value);
}

void CButtonUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UiEventType::ButtonDown:
    case UiEventType::DoubleClick:
      // A double click counts as a press, so the second click of a pair clicks again on release.
      m_pressed = m_pushed = true;
      Invalidate();
      return;
    case UiEventType::MouseMove:
      if (m_pressed) {
        // Dragging off the button clears pushed and dragging back on sets it, redrawing only on a
        // change.
        const bool inside = m_rcItem.Contains(event.ptMouse);
        if (inside != m_pushed) {
          m_pushed = inside;
          Invalidate();
        }
      }
      return;
    case UiEventType::ButtonUp: {
      // A press begun elsewhere and released here is no click.
      const bool click = m_pressed && m_rcItem.Contains(event.ptMouse);
      m_pressed = m_pushed = false;
      Invalidate();
      // The click's handler may close the window: nothing of this control is used after it.
      if (click && IsEnabled()) Activate();
      return;
    }
    case UiEventType::KeyDown:
      if (event.key == kKeyReturn || event.key == L' ') Activate();
      return;
    default:
      CLabelUI::DoEvent(event);
  }
}

void CButtonUI::Activate() { Notify(L"click"); }

void CButtonUI::PaintStatusImage(CPaintContext& ctx) {
  // The order is disabled, pushed, hot, focused, normal; a state whose image does not draw falls
  // through to the next.
  if (!IsEnabled() && DrawImage(ctx, m_disabledImage)) return;
  if (m_pushed && DrawImage(ctx, m_pushedImage)) return;
  if (IsHot() && DrawImage(ctx, m_hotImage)) return;
  if (GetManager() && GetManager()->GetFocus() == this && DrawImage(ctx, m_focusedImage)) return;
  DrawImage(ctx, m_normalImage);
}

UiTextStyle CButtonUI::TextStyle() const {
  UiTextStyle style = CLabelUI::TextStyle();
  // Zero means unset, which leaves the label's colour.
  if (IsEnabled() && m_pushed && m_pushedTextColor) style.color = m_pushedTextColor;
  return style;
}

// --- options ------------------------------------------------------------------------------------

CControlUI* COptionUI::GetInterface(std::wstring_view name) {
  return name == L"Option" ? this : CButtonUI::GetInterface(name);
}

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"group") m_group = value;
  else if (name == L"selected") m_selected = kitattr::Bool(value);
  else if (name == L"selectedimage") m_selectedImage = value;
  else if (name == L"selectedhotimage") m_selectedHotImage = value;
  else if (name == L"selectedbkcolor") m_selectedBkColor = kitattr::Color(value).value_or(0);
  else if (name == L"selectedtextcolor") m_selectedTextColor = kitattr::Color(value).value_or(0);
  CButtonUI::SetAttribute(name, value);
}

void COptionUI::Selected(bool selected, bool notify) {
  // Setting the current value does nothing and sends nothing, which also stops the recursion
  // through the group.
  if (selected == m_selected) return;
  m_selected = selected;
  Invalidate();
  if (notify) Notify(L"selectchanged");
  if (!selected || m_group.empty() || !GetManager()) return;
  // Each other member the manager finds under the same group name is unselected with the same
  // notify flag.
  for (CControlUI* other : GetManager()->GetOptionGroup(m_group))
    if (other != this) static_cast<COptionUI*>(other->GetInterface(L"Option"))->Selected(false, notify);
}

void COptionUI::Activate() {
  // "click" is sent before the selection changes, so its handlers still see the old state.
  CButtonUI::Activate();
  // A grouped option stays selected when clicked again; a lone one toggles.
  Selected(m_group.empty() ? !m_selected : true);
}

void COptionUI::PaintBkColor(CPaintContext& ctx) {
  // The selected background is used only when its alpha byte is non-zero: 0x00FF0000 falls back to
  // the normal background.
  if (m_selected && (m_selectedBkColor >> 24) != 0) return FillBackground(ctx, m_selectedBkColor);
  CButtonUI::PaintBkColor(ctx);
}

void COptionUI::PaintStatusImage(CPaintContext& ctx) {
  if (m_selected) {
    if (IsHot() && DrawImage(ctx, m_selectedHotImage)) return;
    if (DrawImage(ctx, m_selectedImage)) return;
  }
  CButtonUI::PaintStatusImage(ctx);
}

UiTextStyle COptionUI::TextStyle() const {
  UiTextStyle style = CButtonUI::TextStyle();
  if (IsEnabled() && m_selected && m_selectedTextColor) style.color = m_selectedTextColor;
  return style;
}

CControlUI* CCheckBoxUI::GetInterface(std::wstring_view name) {
  return name == L"CheckBox" ? this : COptionUI::GetInterface(name);
}

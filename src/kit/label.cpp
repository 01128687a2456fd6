/*
 * Implements the label: attributes set text flags, padding and colours, and PaintText draws either
 * plain text or parsed markup. In markup mode it keeps the rectangles of each drawn link. DoEvent
 * uses those rectangles to track the hovered link for repainting, and sends a "link" notification
 * when a press and its release land on the same link. CTextUI is a label that starts with word
 * breaking on.
 */
#include "kit/label.h"

#include "kit/paint_manager.h"

CControlUI* CLabelUI::GetInterface(std::wstring_view name) {
  return name == L"Label" ? this : CControlUI::GetInterface(name);
}

void CLabelUI::SetText(std::wstring text) {
  // Link rectangles belong to the old text. Clearing them on a change keeps LinkAt from hitting
  // stale links before the next paint, and makes IsInteractive false until then.
  if (text != GetText()) m_linkRects.clear();
  CControlUI::SetText(std::move(text));
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"align") {
    // Both horizontal bits are cleared first, so a later align replaces an earlier one instead of
    // adding to it.
    m_textFlags &= ~(kTextCenter | kTextRight);
    if (value.find(L"center") != std::wstring_view::npos) m_textFlags |= kTextCenter;
    else if (value.find(L"right") != std::wstring_view::npos) m_textFlags |= kTextRight;
  } else if (name == L"valign") {
    m_textFlags &= ~(kTextVCenter | kTextBottom);
    // The first test already matches "vcenter", since that word contains "center".
    if (value.find(L"center") != std::wstring_view::npos || value.find(L"vcenter") != std::wstring_view::npos)
      m_textFlags |= kTextVCenter;
    else if (value.find(L"bottom") != std::wstring_view::npos) m_textFlags |= kTextBottom;
  } else if (name == L"wordbreak" || name == L"multiline") {
    // Word breaking and single line are kept mutually exclusive: turning one on clears the other.
    if (kitattr::Bool(value)) {
      m_textFlags = (m_textFlags & ~kTextSingleLine) | kTextWordBreak;
    } else {
      m_textFlags = (m_textFlags & ~kTextWordBreak) | kTextSingleLine;
    }
  } else if (name == L"endellipsis") {
    if (kitattr::Bool(value)) m_textFlags |= kTextEndEllipsis;
    else m_textFlags &= ~kTextEndEllipsis;
  } else if (name == L"textpadding") {
    // An unparsable padding becomes an empty rect, while an unparsable link colour below keeps the
    // previous colour.
    m_textPadding = kitattr::Rect(value).value_or(UiRect{});
  } else if (name == L"showhtml") {
    m_showHtml = kitattr::Bool(value);
  } else if (name == L"linkcolor") {
    m_linkColor = kitattr::Color(value).value_or(m_linkColor);
  } else if (name == L"linkhovercolor") {
    m_linkHoverColor = kitattr::Color(value).value_or(m_linkHoverColor);
  } else if (name == L"disabledtextcolor") {
    // An unparsable value gives 0, which TextStyle treats as no override.
    m_disabledTextColor = kitattr::Color(value).value_or(0);
  } else if (name == L"hottextcolor") {
    m_hotTextColor = kitattr::Color(value).value_or(0);
  }
  // Every attribute, including those handled above, is also passed on to the base control.
  CControlUI::SetAttribute(name, value);
}

UiTextStyle CLabelUI::TextStyle() const {
  UiTextStyle style;
  style.font = GetFont();
  style.color = GetTextColor();
  // The disabled colour wins over the hot colour, and each applies only when it is non-zero.
  if (!IsEnabled() && m_disabledTextColor) style.color = m_disabledTextColor;
  else if (IsHot() && m_hotTextColor) style.color = m_hotTextColor;
  style.flags = m_textFlags;
  style.linkColor = m_linkColor;
  style.linkHoverColor = m_linkHoverColor;
  style.hoverLink = m_hoverLink;
  return style;
}

void CLabelUI::PaintText(CPaintContext& ctx) {
  const std::wstring text = GetText();
  if (text.empty()) {
    m_linkRects.clear();
    return;
  }
  const UiRect rc = TextRect();
  // Only markup drawing returns link rectangles; DrawMarkup gives them by link index.
  if (m_showHtml) m_linkRects = ctx.DrawMarkup(rc, ParseMarkup(text), TextStyle());
  else ctx.DrawText(rc, text, TextStyle());
}

int CLabelUI::LinkAt(UiPoint pt) const {
  // Returns the first link that has any rectangle containing the point. A link that wraps over
  // lines has several rectangles.
  for (std::size_t i = 0; i < m_linkRects.size(); ++i)
    for (const UiRect& rc : m_linkRects[i])
      if (rc.Contains(pt)) return static_cast<int>(i);
  return -1;
}

void CLabelUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UiEventType::MouseMove: {
      const int link = LinkAt(event.ptMouse);
      // Repaints only when the hovered link changes, not on every mouse move.
      if (link != m_hoverLink) {
        m_hoverLink = link;
        Invalidate();
      }
      return;
    }
    // Unlike the other cases, this one also reaches the base control's handling.
    case UiEventType::MouseLeave:
      m_hoverLink = -1;
      break;
    case UiEventType::ButtonDown:
      // The press is consumed here and is not passed to the base control.
      m_pressedLink = LinkAt(event.ptMouse);
      return;
    case UiEventType::ButtonUp: {
      const int link = LinkAt(event.ptMouse);
      // A click counts only when it is pressed and released on the same link. For example, a press
      // on link 0 and a release on link 1 sends nothing.
      const bool same = link >= 0 && link == m_pressedLink;
      m_pressedLink = -1;
      if (same) Notify(L"link", static_cast<std::uintptr_t>(link));
      return;
    }
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

// Turns word breaking on through the same attribute path that a skin uses.
CTextUI::CTextUI() { SetAttribute(L"multiline", L"true"); }

CControlUI* CTextUI::GetInterface(std::wstring_view name) {
  return name == L"Text" ? this : CLabelUI::GetInterface(name);
}

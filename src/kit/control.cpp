/*
 * Provides the base behaviour of every control: parsing and recording attributes, position,
 * visibility, hover state, layered painting, and forwarding repaint, relayout and notification
 * requests to the paint manager. Without a manager, Invalidate, NeedUpdate and Notify do nothing.
 * Setters that affect layout call NeedUpdate, while setters that affect only appearance call
 * Invalidate.
 */
#include "kit/control.h"

#include <algorithm>

#include "kit/paint_context.h"
#include "kit/paint_manager.h"

// The manager is told about the dying control so it can drop any reference it holds to it.
CControlUI::~CControlUI() {
  if (m_manager) m_manager->ReapControl(this);
}

CControlUI* CControlUI::GetInterface(std::wstring_view name) { return name == L"Control" ? this : nullptr; }

void CControlUI::SetText(std::wstring text) {
  if (m_text == text) return;
  m_text = std::move(text);
  Invalidate();
}

void CControlUI::SetVisible(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  NeedUpdate();
}

// Walks up to the root. It is false when any control on the way is hidden or when any parent's
// IsChildShown rejects the child, as with unselected tab pages or a combo's items.
bool CControlUI::IsShown() const {
  for (const CControlUI* c = this; c; c = c->m_parent) {
    if (!c->m_visible) return false;
    if (c->m_parent && !c->m_parent->IsChildShown(c)) return false;
  }
  return true;
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  Invalidate();
}

// Fields are set directly, with no layout or repaint request. Unparsable values fall back to
// defaults, except textcolor, which keeps its previous value. Only the exact text "false" hides or
// disables. Every name, known or not, is then recorded raw, and the last value wins.
void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"name") m_name = value;
  else if (name == L"text") m_text = value;
  else if (name == L"userdata") m_userData = value;
  else if (name == L"visible") m_visible = value != L"false";
  else if (name == L"enabled") m_enabled = value != L"false";
  else if (name == L"width") m_fixed.cx = std::max(0, kitattr::Int(value).value_or(0));
  else if (name == L"height") m_fixed.cy = std::max(0, kitattr::Int(value).value_or(0));
  else if (name == L"padding") m_padding = kitattr::Rect(value).value_or(UiRect{});
  else if (name == L"float") m_float = kitattr::Bool(value);
  else if (name == L"pos") {
    // A pos with a positive width or height also becomes the fixed size on that axis.
    m_floatPos = kitattr::Rect(value).value_or(UiRect{});
    if (m_floatPos.right > m_floatPos.left) m_fixed.cx = m_floatPos.Width();
    if (m_floatPos.bottom > m_floatPos.top) m_fixed.cy = m_floatPos.Height();
  } else if (name == L"bkcolor") m_bkColor = kitattr::Color(value).value_or(0);
  else if (name == L"bkimage") m_bkImage = value;
  else if (name == L"bordercolor") m_borderColor = kitattr::Color(value).value_or(0);
  else if (name == L"bordersize") m_borderSize = std::max(0, kitattr::Int(value).value_or(0));
  else if (name == L"borderround") m_borderRound = kitattr::Size(value).value_or(UiSize{});
  else if (name == L"font") m_font = kitattr::Int(value).value_or(-1);
  else if (name == L"textcolor") m_textColor = kitattr::Color(value).value_or(m_textColor);

  auto it = std::find_if(m_attributes.begin(), m_attributes.end(), [&](const auto& a) { return a.first == name; });
  if (it != m_attributes.end()) it->second = value;
  else m_attributes.emplace_back(name, value);
}

std::wstring CControlUI::GetAttribute(std::wstring_view name) const {
  for (const auto& [key, value] : m_attributes)
    if (key == name) return value;
  return {};
}

bool CControlUI::HasAttribute(std::wstring_view name) const {
  return std::any_of(m_attributes.begin(), m_attributes.end(), [&](const auto& a) { return a.first == name; });
}

// A depth-first search by name, trying the control first and then its children in order through
// GetCount and GetItemAt. It returns the first match.
CControlUI* CControlUI::FindSubControl(std::wstring_view name) {
  if (m_name == name) return this;
  for (std::size_t i = 0; i < GetCount(); ++i)
    if (CControlUI* found = GetItemAt(i)->FindSubControl(name)) return found;
  return nullptr;
}

void CControlUI::SetManager(CPaintManagerUI* manager) {
  // The old manager reaps the control only when the manager actually changes. The new manager is
  // passed down to every child.
  if (m_manager && m_manager != manager) m_manager->ReapControl(this);
  m_manager = manager;
  for (std::size_t i = 0; i < GetCount(); ++i) GetItemAt(i)->SetManager(manager);
}

void CControlUI::SetPos(UiRect rc) {
  // Inverted rectangles collapse to zero size, e.g. {10,10,5,5} becomes {10,10,10,10}.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  m_rcItem = rc;
}

void CControlUI::SetFixedWidth(int cx) {
  m_fixed.cx = std::max(0, cx);
  NeedUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  m_fixed.cy = std::max(0, cy);
  NeedUpdate();
}

void CControlUI::SetPadding(UiRect padding) {
  m_padding = padding;
  NeedUpdate();
}

void CControlUI::SetFloatPos(UiRect pos) {
  m_float = true;
  m_floatPos = pos;
  // A width or height of zero or less keeps the previous fixed size on that axis.
  m_fixed = {pos.Width() > 0 ? pos.Width() : m_fixed.cx, pos.Height() > 0 ? pos.Height() : m_fixed.cy};
  NeedUpdate();
}

CControlUI* CControlUI::FindControlAt(UiPoint pt) {
  if (!m_visible || !m_rcItem.Contains(pt)) return nullptr;
  return this;
}

// Enter and leave toggle the hot state and repaint, and timer events go out as a "timer"
// notification carrying wParam.
void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UiEventType::MouseEnter:
      m_hot = true;
      Invalidate();
      break;
    case UiEventType::MouseLeave:
      m_hot = false;
      Invalidate();
      break;
    case UiEventType::Timer:
      Notify(L"timer", event.wParam);
      break;
    default:
      break;
  }
}

// Layers are painted in fixed order, and the border comes last so fills and images never cover it.
void CControlUI::DoPaint(CPaintContext& ctx, const UiRect& clip) {
  if (m_rcItem.Intersect(clip).IsEmpty()) return;
  PaintBkColor(ctx);
  PaintBkImage(ctx);
  PaintStatusImage(ctx);
  PaintText(ctx);
  PaintBorder(ctx);
}

void CControlUI::SetBkColor(UiColor color) {
  m_bkColor = color;
  Invalidate();
}

void CControlUI::SetBkImage(std::wstring image) {
  if (m_bkImage == image) return;
  m_bkImage = std::move(image);
  Invalidate();
}

void CControlUI::Invalidate() {
  if (m_manager) m_manager->Invalidate();
}

void CControlUI::NeedUpdate() {
  if (m_manager) m_manager->NeedUpdate();
}

void CControlUI::PaintBkColor(CPaintContext& ctx) { FillBackground(ctx, m_bkColor); }

void CControlUI::FillBackground(CPaintContext& ctx, UiColor color) {
  // A colour whose top byte is zero draws nothing, so the default 0 means no background.
  if ((color >> 24) == 0) return;
  if (m_borderRound.cx > 0 || m_borderRound.cy > 0) ctx.FillRoundRect(m_rcItem, m_borderRound, color);
  else ctx.FillRect(m_rcItem, color);
}

void CControlUI::PaintBkImage(CPaintContext& ctx) { DrawImage(ctx, m_bkImage); }

void CControlUI::PaintBorder(CPaintContext& ctx) {
  // A border needs both a positive size and a non-zero top byte in its colour.
  if (m_borderSize <= 0 || (m_borderColor >> 24) == 0) return;
  ctx.DrawBorder(m_rcItem, m_borderSize, m_borderRound, m_borderColor);
}

// Returns false for an empty or unparsable image string, and otherwise whatever the paint context
// returns. A dest in the spec is relative to the control's top-left corner.
bool CControlUI::DrawImage(CPaintContext& ctx, std::wstring_view image) {
  if (image.empty()) return false;
  const auto attrs = kitattr::Image(image);
  if (!attrs) return false;
  UiRect dest = m_rcItem;
  if (attrs->dest) dest = attrs->dest->Offset(m_rcItem.left, m_rcItem.top);
  return ctx.DrawImage(dest, *attrs);
}

void CControlUI::Notify(std::wstring_view type, std::uintptr_t wParam, std::intptr_t lParam) {
  if (m_manager) m_manager->SendNotify(this, type, wParam, lParam);
}

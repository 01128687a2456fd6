/*
 * A vertical scroll bar bound to its container: the thumb's size and place come from the
 * container's scroll range and position, and presses, drags and wheel turns are turned back into
 * SetScrollPos calls on that container. The layout's VScrollBar defaults are applied the first
 * time the bar gets a manager. The thumb image follows the drag and hover state.
 */
#include "kit/scroll_bar.h"

#include <algorithm>

#include "kit/paint_context.h"
#include "kit/paint_manager.h"

namespace {
// Smallest thumb height in pixels, unless the track itself is shorter.
constexpr int kMinThumb = 16;
}

// An 8 pixel width before any layout default, which may replace it once the bar joins a window.
CScrollBarUI::CScrollBarUI(CContainerUI& owner) : m_owner(owner) { SetAttribute(L"width", L"8"); }

void CScrollBarUI::SetManager(CPaintManagerUI* manager) {
  CControlUI::SetManager(manager);
  // The skin's look of scroll bars is a layout default, known once the bar joins a window.
  if (manager && !m_styled) {
    // Set before applying so moving the bar to another manager does not restyle it.
    m_styled = true;
    manager->ApplyDefaults(*this, L"VScrollBar");
  }
}

CControlUI* CScrollBarUI::GetInterface(std::wstring_view name) {
  return name == L"ScrollBar" ? this : CControlUI::GetInterface(name);
}

void CScrollBarUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"thumbnormalimage") m_thumbNormal = value;
  else if (name == L"thumbhotimage") m_thumbHot = value;
  else if (name == L"thumbpushedimage") m_thumbPushed = value;
  else if (name == L"bknormalimage") m_bkNormal = value;
  CControlUI::SetAttribute(name, value);
}

UiRect CScrollBarUI::GetThumbRect() const {
  const int range = m_owner.GetScrollRange();
  const int track = m_rcItem.Height();
  if (range <= 0 || track <= 0) return {};
  const int page = track;
  // The page is the track height. Example: track 100, range 300 gives 100*100/400 = 25, kept
  // between 16 and 100.
  const int thumb = std::clamp(track * page / (page + range), std::min(kMinThumb, track), track);
  // Continuing the example, free travel is 75, so scroll position 150 puts the thumb 75*150/300 =
  // 37 px down.
  const int top = m_rcItem.top + (track - thumb) * m_owner.GetScrollPos() / range;
  return {m_rcItem.left, top, m_rcItem.right, top + thumb};
}

void CScrollBarUI::DoEvent(TEventUI& event) {
  const UiRect thumb = GetThumbRect();
  const int range = m_owner.GetScrollRange();
  const int free = m_rcItem.Height() - thumb.Height();
  switch (event.Type) {
    case UiEventType::ButtonDown:
      if (thumb.Contains(event.ptMouse)) {
        m_dragging = true;
        // The press offset within the thumb keeps the thumb under the pointer while dragging.
        m_dragOffset = event.ptMouse.y - thumb.top;
      } else {
        // A click on the track moves by one page towards it.
        const int page = m_rcItem.Height();
        // The step is one full track height, in the direction of the press relative to the thumb.
        m_owner.SetScrollPos(m_owner.GetScrollPos() + (event.ptMouse.y < thumb.top ? -page : page));
      }
      Invalidate();
      return;
    case UiEventType::MouseMove:
      if (m_dragging && free > 0)
        m_owner.SetScrollPos((event.ptMouse.y - m_dragOffset - m_rcItem.top) * range / free);
      return;
    case UiEventType::ButtonUp:
      m_dragging = false;
      Invalidate();
      return;
    case UiEventType::ScrollWheel:
      // The wheel goes to the container so it scrolls exactly as the content does.
      m_owner.DoEvent(event);
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CScrollBarUI::PaintBkImage(CPaintContext& ctx) { DrawImage(ctx, m_bkNormal); }

void CScrollBarUI::PaintStatusImage(CPaintContext& ctx) {
  const UiRect thumb = GetThumbRect();
  if (thumb.IsEmpty()) return;
  // Pushed while dragging, else hot while hovered, each falling back when its image is empty.
  const std::wstring& image = m_dragging && !m_thumbPushed.empty() ? m_thumbPushed
                              : IsHot() && !m_thumbHot.empty()     ? m_thumbHot
                                                                   : m_thumbNormal;
  if (const auto attrs = kitattr::Image(image)) ctx.DrawImage(thumb, *attrs);
}

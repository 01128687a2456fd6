/*
 * Lays out, hit-tests and paints a list of owned child controls. The base container places every
 * flowing child over the same inner rectangle, places floating children by their pos relative to
 * its own corner, and can add a vertical scroll bar that takes room only when the content
 * overflows. Subclasses change only LayoutChildren: vertical and horizontal flows share their axis
 * through ShareAxis, and tabs lay out only the selected page. SetPos drives every layout, and
 * scrolling re-runs it.
 */
#include <algorithm>

#include "kit/control.h"
#include "kit/paint_context.h"
#include "kit/paint_manager.h"
#include "kit/scroll_bar.h"

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Children go first, while this container is still whole.
  m_items.clear();
}

CControlUI* CContainerUI::GetInterface(std::wstring_view name) {
  return name == L"Container" ? this : CControlUI::GetInterface(name);
}

// An out-of-range index, including a cast -1, returns null instead of failing.
CControlUI* CContainerUI::GetItemAt(std::size_t index) const {
  return index < m_items.size() ? m_items[index].get() : nullptr;
}

// A linear search over the direct children only. It returns -1 when the control is not one of
// them.
int CContainerUI::GetItemIndex(const CControlUI* control) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].get() == control) return static_cast<int>(i);
  return -1;
}

CControlUI* CContainerUI::Add(std::unique_ptr<CControlUI> control) { return AddAt(std::move(control), m_items.size()); }

// A null control is ignored and returns null. An index past the end appends. Parent and manager
// are set before insertion, and the returned pointer stays owned by the container.
CControlUI* CContainerUI::AddAt(std::unique_ptr<CControlUI> control, std::size_t index) {
  if (!control) return nullptr;
  control->m_parent = this;
  control->SetManager(GetManager());
  index = std::min(index, m_items.size());
  auto it = m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(control));
  NeedUpdate();
  return it->get();
}

// RemoveAt destroys the child, while DetachAt below hands ownership back with its parent and
// manager cleared.
bool CContainerUI::RemoveAt(std::size_t index) {
  if (index >= m_items.size()) return false;
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  m_items.clear();
  NeedUpdate();
}

std::unique_ptr<CControlUI> CContainerUI::DetachAt(std::size_t index) {
  if (index >= m_items.size()) return nullptr;
  std::unique_ptr<CControlUI> control = std::move(m_items[index]);
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
  control->m_parent = nullptr;
  // Clearing the manager lets the old manager reap the detached control and all its descendants.
  control->SetManager(nullptr);
  NeedUpdate();
  return control;
}

void CContainerUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  // These values are parsed here and then still passed to CControlUI, so the raw attribute is
  // recorded too.
  if (name == L"inset") m_inset = kitattr::Rect(value).value_or(UiRect{});
  else if (name == L"childpadding") m_childPadding = kitattr::Int(value).value_or(0);
  else if (name == L"vscrollbar") EnableVScrollBar(kitattr::Bool(value));
  CControlUI::SetAttribute(name, value);
}

void CContainerUI::SetManager(CPaintManagerUI* manager) {
  CControlUI::SetManager(manager);
  if (m_scrollBar) m_scrollBar->SetManager(manager);
}

void CContainerUI::SetInset(UiRect inset) {
  m_inset = inset;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
  m_childPadding = padding;
  NeedUpdate();
}

// Enabling gives the bar this container as its parent and the current manager. Disabling destroys
// the bar and resets the scroll position.
void CContainerUI::EnableVScrollBar(bool enable) {
  if (enable == (m_scrollBar != nullptr)) return;
  if (!enable) {
    m_scrollBar.reset();
    m_scrollPos = 0;
    return;
  }
  m_scrollBar = std::make_unique<CScrollBarUI>(*this);
  m_scrollBar->SetTag(L"VScrollBar");
  m_scrollBar->m_parent = this;
  m_scrollBar->SetManager(GetManager());
}

// The bar's width comes off the right edge only while the bar exists and the content overflows.
// The right edge is clamped so the rectangle never inverts.
UiRect CContainerUI::InnerRect() const {
  UiRect inner = m_rcItem.Deflate(m_inset);
  if (m_scrollBar && m_scrollRange > 0) inner.right = std::max(inner.left, inner.right - m_scrollBar->GetFixedWidth());
  return inner;
}

// Example: inset area 200 high, first-pass extent 300. The range becomes 100, and children are
// re-laid out narrower beside the bar. The range is recomputed from the new extent, and a final
// pass runs only when clamping moved the scroll position.
void CContainerUI::SetPos(UiRect rc) {
  CControlUI::SetPos(rc);
  // The scroll bar takes its room only when the content overflows; that is known after a first pass.
  m_scrollRange = 0;
  int extent = LayoutChildren(InnerRect());
  if (m_scrollBar) {
    const UiRect plain = m_rcItem.Deflate(m_inset);
    if (extent > plain.Height()) {
      m_scrollRange = extent - plain.Height();
      const int pos = std::clamp(m_scrollPos, 0, m_scrollRange);
      m_scrollPos = pos;
      extent = LayoutChildren(InnerRect());
      m_scrollRange = std::max(0, extent - plain.Height());
      m_scrollPos = std::clamp(pos, 0, m_scrollRange);
      if (m_scrollPos != pos) LayoutChildren(InnerRect());
      m_scrollBar->SetPos({plain.right - m_scrollBar->GetFixedWidth(), plain.top, plain.right, plain.bottom});
    } else {
      m_scrollPos = 0;
      m_scrollBar->SetPos({});
    }
  }
  // Floats are placed after the flow and ignore the scroll position.
  for (auto& item : m_items)
    if (item->IsVisible() && item->IsFloat()) PlaceFloat(*item);
}

// The position is clamped to the current range. An unchanged position does nothing, and a changed
// one re-runs the whole SetPos.
void CContainerUI::SetScrollPos(int pos) {
  pos = std::clamp(pos, 0, m_scrollRange);
  if (pos == m_scrollPos) return;
  m_scrollPos = pos;
  SetPos(m_rcItem);
  Invalidate();
}

// Left and top are offsets from the container's corner. Right and bottom are used only when they
// exceed left and top, otherwise the fixed size is. Example: container at (100,50), pos 10,10,0,0
// and fixed width 80 give left 110 and right 190.
void CContainerUI::PlaceFloat(CControlUI& child) const {
  const UiRect& fp = child.GetFloatPos();
  UiRect rc{m_rcItem.left + fp.left, m_rcItem.top + fp.top, 0, 0};
  rc.right = fp.right > fp.left ? m_rcItem.left + fp.right : rc.left + child.GetFixedWidth();
  rc.bottom = fp.bottom > fp.top ? m_rcItem.top + fp.bottom : rc.top + child.GetFixedHeight();
  child.SetPos(rc);
}

int CContainerUI::LayoutChildren(const UiRect& inner) {
  int extent = 0;
  for (auto& item : m_items) {
    if (!item->IsVisible() || item->IsFloat()) continue;
    const UiRect room = inner.Deflate(item->GetPadding()).Offset(0, -m_scrollPos);
    UiRect rc = room;
    if (item->GetFixedWidth() > 0) rc.right = rc.left + item->GetFixedWidth();
    if (item->GetFixedHeight() > 0) rc.bottom = rc.top + item->GetFixedHeight();
    item->SetPos(rc);
    extent = std::max(extent, rc.bottom + m_scrollPos + item->GetPadding().bottom - inner.top);
  }
  return extent;
}

CControlUI* CContainerUI::FindControlAt(UiPoint pt) {
  if (!IsVisible() || !m_rcItem.Contains(pt)) return nullptr;
  // The scroll bar is tested first, and only while it is shown.
  if (m_scrollBar && m_scrollRange > 0)
    if (CControlUI* hit = m_scrollBar->FindControlAt(pt)) return hit;
  // Floats lie over the flow; later children over earlier ones.
  for (int pass = 0; pass < 2; ++pass)
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
      // Pass 0 tests floats and pass 1 tests flowing children, each in reverse order, so later
      // children win. A flowing child is only hit inside the inner rectangle, never over the inset
      // or the bar.
      CControlUI& child = **it;
      if (child.IsFloat() != (pass == 0) || !IsChildShown(&child)) continue;
      if (!child.IsFloat() && !InnerRect().Contains(pt)) continue;
      if (CControlUI* hit = child.FindControlAt(pt)) return hit;
    }
  // A point inside the container but over no child hits the container itself.
  return this;
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UiEventType::ScrollWheel && m_scrollBar && m_scrollRange > 0) {
    // wParam is read as signed wheel lines, and each line moves 30 pixels. The event is marked
    // handled so it is not processed further.
    const int lines = static_cast<int>(static_cast<std::intptr_t>(event.wParam));
    SetScrollPos(m_scrollPos - lines * 30);
    event.handled = true;
    return;
  }
  CControlUI::DoEvent(event);
}

// Painting order: the container's own layers, then flowing children clipped to the inner
// rectangle, then floats clipped only to the visible part, then the scroll bar on top.
void CContainerUI::DoPaint(CPaintContext& ctx, const UiRect& clip) {
  const UiRect visible = m_rcItem.Intersect(clip);
  if (visible.IsEmpty()) return;
  CControlUI::DoPaint(ctx, clip);
  const UiRect inner = InnerRect().Intersect(visible);
  ctx.PushClip(inner);
  for (auto& item : m_items)
    if (!item->IsFloat() && IsChildShown(item.get())) item->DoPaint(ctx, inner);
  ctx.PopClip();
  for (auto& item : m_items)
    if (item->IsFloat() && IsChildShown(item.get())) item->DoPaint(ctx, visible);
  if (m_scrollBar && m_scrollRange > 0) m_scrollBar->DoPaint(ctx, visible);
}

// --- vertical and horizontal flow ---------------------------------------------------------------

namespace {

// Shares one axis among the flowing children: fixed ones keep their size, the others split what
// is left evenly (the last one takes the odd pixels). Returns the sizes in child order, 0 for
// children that take no part.
template <class Fixed, class PadBefore, class PadAfter>
std::vector<int> ShareAxis(const std::vector<std::unique_ptr<CControlUI>>& items, int room, int gap, Fixed fixed,
                           PadBefore before, PadAfter after) {
  // Example: room 301, gap 10, children fixed 100, flexible and flexible. used = 100 + 20 = 120,
  // so left = 181, each flexible child gets 90, and the last gets 91. When fixed sizes overflow
  // the room, left clamps to 0 and flexible children get nothing. Division happens only for
  // flexible children, so flexible is then at least 1.
  std::vector<int> sizes(items.size(), 0);
  int used = 0, flexible = 0, count = 0;
  for (const auto& item : items) {
    if (!item->IsVisible() || item->IsFloat()) continue;
    used += before(*item) + after(*item) + fixed(*item);
    if (fixed(*item) == 0) ++flexible;
    ++count;
  }
  if (count > 1) used += gap * (count - 1);
  const int left = std::max(0, room - used);
  int lastFlexible = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    if (!item->IsVisible() || item->IsFloat()) continue;
    if (fixed(*item) > 0) {
      sizes[i] = fixed(*item);
    } else {
      sizes[i] = left / flexible;
      lastFlexible = static_cast<int>(i);
    }
  }
  if (lastFlexible >= 0) sizes[static_cast<std::size_t>(lastFlexible)] += left % flexible;
  return sizes;
}

}  // namespace

CControlUI* CVerticalLayoutUI::GetInterface(std::wstring_view name) {
  return name == L"VerticalLayout" ? this : CContainerUI::GetInterface(name);
}

int CVerticalLayoutUI::LayoutChildren(const UiRect& inner) {
  const auto heights = ShareAxis(
      m_items, inner.Height(), GetChildPadding(), [](const CControlUI& c) { return c.GetFixedHeight(); },
      [](const CControlUI& c) { return c.GetPadding().top; }, [](const CControlUI& c) { return c.GetPadding().bottom; });
  // Children start above inner.top by the scroll. The returned extent adds the scroll back, so it
  // is the unscrolled content height including the last child's bottom padding.
  int y = inner.top - GetScrollPos();
  bool first = true;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    CControlUI& c = *m_items[i];
    if (!c.IsVisible() || c.IsFloat()) continue;
    if (!first) y += GetChildPadding();
    first = false;
    const UiRect& pad = c.GetPadding();
    y += pad.top;
    const int x = inner.left + pad.left;
    // Width is the fixed width when set, otherwise the inner width less horizontal padding, never
    // below 0.
    const int w = c.GetFixedWidth() > 0 ? c.GetFixedWidth() : std::max(0, inner.Width() - pad.left - pad.right);
    c.SetPos({x, y, x + w, y + heights[i]});
    y += heights[i] + pad.bottom;
  }
  return y + GetScrollPos() - inner.top;
}

CControlUI* CHorizontalLayoutUI::GetInterface(std::wstring_view name) {
  return name == L"HorizontalLayout" ? this : CContainerUI::GetInterface(name);
}

int CHorizontalLayoutUI::LayoutChildren(const UiRect& inner) {
  const auto widths = ShareAxis(
      m_items, inner.Width(), GetChildPadding(), [](const CControlUI& c) { return c.GetFixedWidth(); },
      [](const CControlUI& c) { return c.GetPadding().left; }, [](const CControlUI& c) { return c.GetPadding().right; });
  // The scroll shifts only y. The extent is the tallest child with its vertical padding, so
  // vertical scrolling measures height, not the row's width.
  int x = inner.left;
  int extent = 0;
  bool first = true;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    CControlUI& c = *m_items[i];
    if (!c.IsVisible() || c.IsFloat()) continue;
    if (!first) x += GetChildPadding();
    first = false;
    const UiRect& pad = c.GetPadding();
    x += pad.left;
    const int y = inner.top + pad.top - GetScrollPos();
    const int h = c.GetFixedHeight() > 0 ? c.GetFixedHeight() : std::max(0, inner.Height() - pad.top - pad.bottom);
    c.SetPos({x, y, x + widths[i], y + h});
    extent = std::max(extent, pad.top + h + pad.bottom);
    x += widths[i] + pad.right;
  }
  return extent;
}

// --- tabs ---------------------------------------------------------------------------------------

CControlUI* CTabLayoutUI::GetInterface(std::wstring_view name) {
  return name == L"TabLayout" ? this : CContainerUI::GetInterface(name);
}

void CTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  // A negative id becomes 0. The index is not checked against the page count here, and an index
  // past the last page leaves no page laid out or shown.
  if (name == L"selectedid") m_curSel = std::max(0, kitattr::Int(value).value_or(0));
  CContainerUI::SetAttribute(name, value);
}

// Only the selected page counts as shown, so hit-testing, painting and IsShown skip the other
// pages.
bool CTabLayoutUI::IsChildShown(const CControlUI* child) const {
  return GetItemIndex(child) == m_curSel && child->IsVisible();
}

// Unlike the combo, -1 is rejected. A change requests a new layout rather than only a repaint.
bool CTabLayoutUI::SelectItem(int index) {
  if (index < 0 || index >= static_cast<int>(GetCount())) return false;
  if (index == m_curSel) return true;
  m_curSel = index;
  NeedUpdate();
  return true;
}

// Only the selected page is positioned. Other pages keep their old rectangles but are never shown.
int CTabLayoutUI::LayoutChildren(const UiRect& inner) {
  CControlUI* page = GetItemAt(static_cast<std::size_t>(m_curSel));
  if (!page || !page->IsVisible()) return 0;
  UiRect rc = inner.Deflate(page->GetPadding()).Offset(0, -GetScrollPos());
  if (page->GetFixedWidth() > 0) rc.right = rc.left + page->GetFixedWidth();
  if (page->GetFixedHeight() > 0) rc.bottom = rc.top + page->GetFixedHeight();
  page->SetPos(rc);
  return rc.bottom + GetScrollPos() + page->GetPadding().bottom - inner.top;
}

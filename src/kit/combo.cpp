/*
 * Makes a drop-down combo. CComboUI owns its items as container children but never lays them out,
 * hit-tests them or paints them inside the box. A DropList control, created on the first open and
 * installed as the manager's overlay, does all of that over the window. A click on the box toggles
 * the overlay. Releasing the mouse over an item closes the list and selects that item. The list
 * counts as open exactly while the manager's overlay is this combo's DropList.
 */
#include "kit/combo.h"

#include <algorithm>
#include <string>

#include "kit/paint_context.h"
#include "kit/paint_manager.h"

namespace {
constexpr UiColor kDropBackground = 0xFFFFFFFF;
constexpr UiColor kDropBorder = 0xFFD5DCF7;
constexpr UiColor kDropThumb = 0xFFC8CDD9;
// Width of the strip at the right of the list that is kept for the scroll thumb, and taken only
// when the items overflow the inner height.
constexpr int kDropThumbWidth = 6;
}  // namespace

// The open list: the combo's items laid out in a box over the window.
class CComboUI::DropList : public CControlUI {
 public:
  // The list lives in its owner's m_drop, so the owner reference stays valid for the list's whole
  // lifetime.
  explicit DropList(CComboUI& owner) : m_owner(owner) {}
  std::wstring_view GetClass() const override { return L"ComboDropUI"; }
  bool IsInteractive() const override { return true; }

  // The list adds up the item heights, picks its size and side, resets the scroll, lays out the
  // items and then centres the current selection. It reads the combo's position, so the window
  // must already be laid out.
  void Open() {
    const UiSize client = m_owner.GetManager()->GetClientSize();
    const UiRect box = m_owner.GetPos();
    int content = 0;
    for (std::size_t i = 0; i < m_owner.GetCount(); ++i) content += ItemHeight(*m_owner.GetItemAt(i));
    // The +2 is the one-pixel border at top and bottom. Height is capped by dropBoxSize.cy when
    // positive, and the default is 150. For example, 10 items of 24 give 240 + 2 = 242, which is
    // capped to 150.
    const int width = m_owner.m_dropBoxSize.cx > 0 ? m_owner.m_dropBoxSize.cx : box.Width();
    int height = std::min(content + 2, m_owner.m_dropBoxSize.cy > 0 ? m_owner.m_dropBoxSize.cy : content + 2);
    // Below the box when it fits, else above, else wherever the window has most room.
    const int below = client.cy - box.bottom, above = box.top;
    int top = box.bottom;
    // Example: client height 600, box from 470 to 500. Then below = 100 and above = 470. Height
    // 150 does not fit below but fits above, so top = 320. When neither side fits and above is
    // larger, the height shrinks to above and the list starts at 0. Otherwise it shrinks to below.
    if (height > below) {
      if (height <= above || above > below) {
        height = std::min(height, above);
        top = box.top - height;
      } else {
        height = below;
      }
    }
    // m_content must be set before SetPos, which uses it to decide whether to reserve the thumb
    // strip.
    m_scroll = 0;
    m_content = content;
    SetPos({box.left, top, box.left + width, top + height});
    // Scroll the selected item into view.
    int y = 0;
    for (int i = 0; i < m_owner.GetCurSel(); ++i) y += ItemHeight(*m_owner.GetItemAt(static_cast<std::size_t>(i)));
    // y is the selected item's offset from the first item. Taking half the inner height off
    // centres it, and ScrollTo clamps the result. With no selection (-1) the loop does not run, so
    // the scroll stays at 0.
    ScrollTo(y - (height - 2) / 2);
  }

  // Visible items are stacked from one pixel inside the top border, shifted up by the scroll.
  // Items scrolled out of the box still get positions, and painting clips them away.
  void SetPos(UiRect rc) override {
    CControlUI::SetPos(rc);
    int y = rc.top + 1 - m_scroll;
    const int right = rc.right - 1 - (m_content > rc.Height() - 2 ? kDropThumbWidth : 0);
    for (std::size_t i = 0; i < m_owner.GetCount(); ++i) {
      CControlUI& item = *m_owner.GetItemAt(i);
      if (!item.IsVisible()) continue;
      const int h = ItemHeight(item);
      item.SetPos({rc.left + 1, y, right, y + h});
      y += h;
    }
  }

  // Points on the one-pixel border or in empty space below the items return the list itself, so
  // those clicks are absorbed by the list rather than falling through to controls under the
  // overlay.
  CControlUI* FindControlAt(UiPoint pt) override {
    if (!m_rcItem.Contains(pt)) return nullptr;
    const UiRect inner = m_rcItem.Deflate({1, 1, 1, 1});
    for (std::size_t i = 0; i < m_owner.GetCount(); ++i) {
      CControlUI& item = *m_owner.GetItemAt(i);
      if (item.IsVisible() && inner.Contains(pt) && item.GetPos().Contains(pt)) return &item;
    }
    return this;
  }

  void DoEvent(TEventUI& event) override {
    if (event.Type == UiEventType::ScrollWheel) {
      // wParam is read as a signed line count, and each line moves 28 pixels. A positive count
      // lowers m_scroll, which moves the view toward the first item.
      ScrollTo(m_scroll - static_cast<int>(static_cast<std::intptr_t>(event.wParam)) * 28);
      event.handled = true;
    }
  }

  // Drawing order: background, items clipped to the inner area, thumb, then the border last so
  // nothing covers it.
  void DoPaint(CPaintContext& ctx, const UiRect& clip) override {
    if (m_rcItem.Intersect(clip).IsEmpty()) return;
    ctx.FillRect(m_rcItem, kDropBackground);
    const UiRect inner = m_rcItem.Deflate({1, 1, 1, 1});
    ctx.PushClip(inner);
    for (std::size_t i = 0; i < m_owner.GetCount(); ++i) {
      CControlUI& item = *m_owner.GetItemAt(i);
      if (item.IsVisible()) item.DoPaint(ctx, inner);
    }
    if (m_content > inner.Height() && m_content > 0) {
      // The thumb is as long as the visible fraction of the content, but never shorter than 16.
      // Example: inner height 148 and content 240 give 148*148/240 = 91. At the largest scroll of
      // 92 its top sits 57 pixels down, ending exactly at the inner bottom.
      const int thumb = std::max(16, inner.Height() * inner.Height() / m_content);
      const int top = inner.top + (inner.Height() - thumb) * m_scroll / std::max(1, m_content - inner.Height());
      ctx.FillRoundRect({inner.right - kDropThumbWidth + 1, top, inner.right - 1, top + thumb}, {4, 4}, kDropThumb);
    }
    ctx.PopClip();
    ctx.DrawBorder(m_rcItem, 1, {}, kDropBorder);
  }

 private:
  // Hidden items take no room, and items without a fixed height get 24.
  static int ItemHeight(const CControlUI& item) {
    return item.IsVisible() ? (item.GetFixedHeight() > 0 ? item.GetFixedHeight() : 24) : 0;
  }
  // The scroll is clamped to [0, content minus inner height], then the items are re-laid out and
  // repainted. It reads m_rcItem, so it only makes sense after the list has a position.
  void ScrollTo(int pos) {
    const int range = std::max(0, m_content - (m_rcItem.Height() - 2));
    m_scroll = std::clamp(pos, 0, range);
    SetPos(m_rcItem);
    Invalidate();
  }

  CComboUI& m_owner;
  int m_scroll = 0;
  int m_content = 0;
};

// --- items --------------------------------------------------------------------------------------

CControlUI* CListLabelElementUI::GetInterface(std::wstring_view name) {
  return name == L"ListLabelElement" ? this : CLabelUI::GetInterface(name);
}

// Returns null when the item has no parent or when the parent does not answer to "Combo".
CComboUI* CListLabelElementUI::Owner() const {
  return GetParent() ? static_cast<CComboUI*>(GetParent()->GetInterface(L"Combo")) : nullptr;
}

// Selection needs a press and then a release inside the item while it belongs to a combo. The list
// is closed before SelectItem, so an "itemselect" handler sees it closed.
void CListLabelElementUI::DoEvent(TEventUI& event) {
  CComboUI* owner = Owner();
  switch (event.Type) {
    case UiEventType::ButtonDown:
      m_pressed = true;
      return;
    case UiEventType::ButtonUp:
      if (m_pressed && m_rcItem.Contains(event.ptMouse) && owner) {
        m_pressed = false;
        owner->ShowDropList(false);
        owner->SelectItem(owner->GetItemIndex(this));
        return;
      }
      m_pressed = false;
      return;
    default:
      CLabelUI::DoEvent(event);
  }
}

void CListLabelElementUI::PaintBkColor(CPaintContext& ctx) {
  CComboUI* owner = Owner();
  // The selected colour wins over the hot colour. A colour of 0 counts as unset, and the label's
  // own background is used instead.
  if (owner && owner->GetCurSel() == owner->GetItemIndex(this) && owner->GetItemSelectedBkColor())
    ctx.FillRect(m_rcItem, owner->GetItemSelectedBkColor());
  else if (owner && IsHot() && owner->GetItemHotBkColor())
    ctx.FillRect(m_rcItem, owner->GetItemHotBkColor());
  else
    CLabelUI::PaintBkColor(ctx);
}

// --- the box ------------------------------------------------------------------------------------

CComboUI::CComboUI() = default;

// Clears the overlay first so the manager is not left pointing at the DropList that m_drop is
// about to free.
CComboUI::~CComboUI() {
  if (GetManager() && m_drop && GetManager()->GetOverlay() == m_drop.get()) GetManager()->SetOverlay(nullptr);
}

CControlUI* CComboUI::GetInterface(std::wstring_view name) {
  return name == L"Combo" ? this : CContainerUI::GetInterface(name);
}

void CComboUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  // Unparsable values reset these fields to defaults, except dropboxsize, which keeps its current
  // size.
  if (name == L"dropboxsize") m_dropBoxSize = kitattr::Size(value).value_or(m_dropBoxSize);
  else if (name == L"itemfont") m_itemFont = kitattr::Int(value).value_or(-1);
  else if (name == L"itemtextpadding") m_itemTextPadding = kitattr::Rect(value).value_or(UiRect{});
  else if (name == L"itemhotbkcolor") m_itemHotBk = kitattr::Color(value).value_or(0);
  else if (name == L"itemselectedbkcolor") m_itemSelectedBk = kitattr::Color(value).value_or(0);
  else if (name == L"textpadding") m_textPadding = kitattr::Rect(value).value_or(UiRect{});
  else if (name == L"normalimage") m_normalImage = value;
  else if (name == L"hotimage") m_hotImage = value;
  else if (name == L"pushedimage") m_pushedImage = value;
  else if (name == L"disabledimage") m_disabledImage = value;
  // The items' own list never scrolls inside the box: the drop list does that.
  if (name == L"vscrollbar") return;
  // Every other attribute, including the ones handled above, still goes down the chain, so it is
  // recorded and shared names such as font or bordercolor take effect.
  CContainerUI::SetAttribute(name, value);
}

std::wstring CComboUI::GetText() const {
  // For m_curSel = -1 the cast yields the largest size_t, GetItemAt returns null, and the text is
  // empty.
  const CControlUI* item = GetItemAt(static_cast<std::size_t>(m_curSel));
  return m_curSel >= 0 && item ? item->GetText() : std::wstring();
}

bool CComboUI::SelectItem(int index, bool notify) {
  // -1 is accepted and clears the selection. Reselecting the current index returns true without a
  // notification. An out-of-range index returns false and changes nothing.
  if (index < -1 || index >= static_cast<int>(GetCount())) return false;
  if (index == m_curSel) return true;
  m_curSel = index;
  Invalidate();
  // The index travels as wParam. For -1 it becomes the all-ones uintptr_t.
  if (notify) Notify(L"itemselect", static_cast<std::uintptr_t>(index));
  return true;
}

// Any other control taking the overlay therefore closes this list implicitly.
bool CComboUI::IsDropped() const { return m_drop && GetManager() && GetManager()->GetOverlay() == m_drop.get(); }

void CComboUI::ShowDropList(bool show) {
  CPaintManagerUI* manager = GetManager();
  // Nothing happens without a manager or when the list is already in the requested state.
  if (!manager || show == IsDropped()) return;
  if (!show) {
    manager->SetOverlay(nullptr);
    return;
  }
  // The list is created once and reused by later opens.
  if (!m_drop) {
    m_drop = std::make_unique<DropList>(*this);
    m_drop->SetManager(manager);
  }
  // Items without their own font and padding take the combo's item settings.
  for (std::size_t i = 0; i < GetCount(); ++i) {
    CControlUI* item = GetItemAt(i);
    // Only attributes an item lacks are filled in. Because SetAttribute records the name, later
    // changes to the combo's item font or padding do not reach items that were filled on an
    // earlier open.
    if (!item->HasAttribute(L"font") && m_itemFont >= 0) item->SetAttribute(L"font", std::to_wstring(m_itemFont));
    if (!item->HasAttribute(L"textpadding"))
      item->SetAttribute(L"textpadding", std::to_wstring(m_itemTextPadding.left) + L"," +
                                              std::to_wstring(m_itemTextPadding.top) + L"," +
                                              std::to_wstring(m_itemTextPadding.right) + L"," +
                                              std::to_wstring(m_itemTextPadding.bottom));
    if (!item->HasAttribute(L"textcolor")) item->SetAttribute(L"textcolor", L"#FF1F2440");
  }
  // The window is laid out before Open reads the combo's position and the client size.
  manager->Layout();
  m_drop->Open();
  // The overlay is installed last, once the list has its final position and scroll.
  manager->SetOverlay(m_drop.get());
}

// Only the box is positioned. The container's child layout, scroll bar and float placement are
// skipped on purpose.
void CComboUI::SetPos(UiRect rc) {
  // Items are placed by the drop list, not inside the box.
  CControlUI::SetPos(rc);
}

// Skips the container's child search, so any point in the box hits the combo itself.
CControlUI* CComboUI::FindControlAt(UiPoint pt) { return CControlUI::FindControlAt(pt); }

void CComboUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UiEventType::ButtonDown:
      m_pressed = true;
      Invalidate();
      // A press toggles the list: it opens when closed and closes when open.
      ShowDropList(!IsDropped());
      return;
    case UiEventType::ButtonUp:
      m_pressed = false;
      Invalidate();
      return;
    case UiEventType::KeyDown:
      // Down stops at the last item. With no items the target is -1, which equals the empty
      // selection and changes nothing. Up stops at item 0 and never returns to no selection.
      // Escape and Return close the list, and do nothing when it is already closed.
      if (event.key == kKeyDown) SelectItem(std::min(m_curSel + 1, static_cast<int>(GetCount()) - 1));
      else if (event.key == kKeyUp && m_curSel > 0) SelectItem(m_curSel - 1);
      else if (event.key == kKeyEscape || event.key == kKeyReturn) ShowDropList(false);
      return;
    case UiEventType::ScrollWheel:
      return;
    default:
      CControlUI::DoEvent(event);
  }
}

void CComboUI::DoPaint(CPaintContext& ctx, const UiRect& clip) {
  if (m_rcItem.Intersect(clip).IsEmpty()) return;
  PaintBkColor(ctx);
  PaintBkImage(ctx);
  // Precedence: disabled, then pushed (pressed or open), then hot, then normal. Each state image
  // is used only when it is non-empty.
  const std::wstring* image = &m_normalImage;
  if (!IsEnabled() && !m_disabledImage.empty()) image = &m_disabledImage;
  else if ((m_pressed || IsDropped()) && !m_pushedImage.empty()) image = &m_pushedImage;
  else if (IsHot() && !m_hotImage.empty()) image = &m_hotImage;
  DrawImage(ctx, *image);
  // The box shows the selected item's text, and nothing when no item is selected.
  const std::wstring text = GetText();
  if (!text.empty()) {
    UiTextStyle style;
    style.font = GetFont();
    style.color = GetTextColor();
    style.flags = kTextLeft | kTextVCenter | kTextSingleLine | kTextEndEllipsis;
    ctx.DrawText(m_rcItem.Deflate(m_textPadding), text, style);
  }
  PaintBorder(ctx);
}

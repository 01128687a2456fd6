/*
 * A single-line text box built on the label: the text lives in the label, while the edit keeps a
 * caret and an anchor, both character offsets, whose ordered pair is the selection. Events move
 * them through MoveCaret and SetSel or change the text through ReplaceSel, which fires
 * "textchanged". PaintText records the x of every caret position in m_caretX, and CaretAt turns a
 * click into an offset from that table, so hit testing follows the last paint.
 */
#include "kit/edit.h"

#include <algorithm>
#include <cstdlib>

#include "kit/paint_manager.h"

namespace {
constexpr UiColor kSelectionColor = 0xFFB8C8FF;
}

CControlUI* CEditUI::GetInterface(std::wstring_view name) {
  return name == L"Edit" ? this : CLabelUI::GetInterface(name);
}

// Longer text is cut to maxchar, and caret and anchor both go to its end, leaving no selection.
void CEditUI::SetText(std::wstring text) {
  if (text.size() > m_maxChar) text.resize(m_maxChar);
  CLabelUI::SetText(std::move(text));
  m_caret = m_anchor = GetText().size();
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (name == L"normalimage") m_normalImage = value;
  else if (name == L"hotimage") m_hotImage = value;
  else if (name == L"focusedimage") m_focusedImage = value;
  else if (name == L"disabledimage") m_disabledImage = value;
  else if (name == L"readonly") m_readOnly = kitattr::Bool(value);
  else if (name == L"maxchar") m_maxChar = static_cast<std::size_t>(std::max(0, kitattr::Int(value).value_or(255)));
  CLabelUI::SetAttribute(name, value);
  // The label call may have changed the text, so the caret is put at the end of what it left.
  if (name == L"text") m_caret = m_anchor = GetText().size();
}

std::pair<std::size_t, std::size_t> CEditUI::GetSel() const {
  // Anchor 5 and caret 2 give (2, 5), whichever way the selection was made.
  return {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
}

void CEditUI::SetSel(std::size_t anchor, std::size_t caret) {
  const std::size_t n = GetText().size();
  m_anchor = std::min(anchor, n);
  m_caret = std::min(caret, n);
  Invalidate();
}

void CEditUI::ReplaceSel(std::wstring_view text) {
  if (m_readOnly || !IsEnabled()) return;
  std::wstring value = GetText();
  const auto [start, end] = GetSel();
  std::wstring insert;
  for (wchar_t c : text)
    if (c >= 0x20 && c != 0x7F) insert.push_back(c);  // one line: breaks and controls are dropped
  // Room left once the selection is removed: with maxchar 10, 8 characters and 3 selected, 5 may
  // be inserted. Text already at or over maxchar gives 0 instead of wrapping the unsigned
  // subtraction.
  const std::size_t room = m_maxChar > value.size() - (end - start) ? m_maxChar - (value.size() - (end - start)) : 0;
  if (insert.size() > room) insert.resize(room);
  // Nothing to insert and nothing selected means no change, so no notification either.
  if (insert.empty() && start == end) return;
  value.replace(start, end - start, insert);
  CLabelUI::SetText(value);
  m_caret = m_anchor = start + insert.size();
  Notify(L"textchanged");
}

void CEditUI::MoveCaret(std::size_t to, bool extend) {
  m_caret = std::min(to, GetText().size());
  // Without extend the anchor follows, collapsing the selection at the new caret.
  if (!extend) m_anchor = m_caret;
  Invalidate();
}

std::size_t CEditUI::CaretAt(int x) const {
  std::size_t best = 0;
  // Picks the recorded x nearest the point, the earlier one on a tie; before any paint the table
  // is empty and 0 comes back.
  for (std::size_t i = 0; i < m_caretX.size(); ++i)
    if (std::abs(m_caretX[i] - x) < std::abs(m_caretX[best] - x)) best = i;
  return std::min(best, GetText().size());
}

void CEditUI::DoEvent(TEventUI& event) {
  const std::size_t n = GetText().size();
  const bool shift = event.modifiers & kModShift;
  switch (event.Type) {
    case UiEventType::ButtonDown:
      MoveCaret(CaretAt(event.ptMouse.x), shift);
      m_selecting = true;
      return;
    case UiEventType::MouseMove:
      if (m_selecting) MoveCaret(CaretAt(event.ptMouse.x), true);
      return;
    case UiEventType::ButtonUp:
      m_selecting = false;
      return;
    case UiEventType::DoubleClick:
      SetSel(0, n);
      return;
    case UiEventType::SetFocus:
    case UiEventType::KillFocus:
      Invalidate();
      return;
    case UiEventType::Char:
      if (event.ch >= 0x20 && event.ch != 0x7F) ReplaceSel(std::wstring_view(&event.ch, 1));
      return;
    case UiEventType::KeyDown: {
      const bool ctrl = event.modifiers & kModCtrl;
      const auto [start, end] = GetSel();
      if (ctrl && event.key == L'A') SetSel(0, n);
      else if (ctrl && (event.key == L'C' || event.key == L'X')) {
        if (start != end && GetManager()) GetManager()->SetClipboardText(GetText().substr(start, end - start));
        if (event.key == L'X' && start != end) ReplaceSel(L"");
      } else if (ctrl && event.key == L'V') {
        if (GetManager()) ReplaceSel(GetManager()->GetClipboardText());
      } else if (event.key == kKeyLeft) {
        // Without shift a selection collapses to its left end instead of moving one further.
        MoveCaret(!shift && start != end ? start : (m_caret > 0 ? m_caret - 1 : 0), shift);
      } else if (event.key == kKeyRight) {
        MoveCaret(!shift && start != end ? end : m_caret + 1, shift);
      } else if (event.key == kKeyHome) {
        MoveCaret(0, shift);
      } else if (event.key == kKeyEnd) {
        MoveCaret(n, shift);
      } else if (event.key == kKeyBack) {
        // With no selection the anchor moves one left, so replacing with nothing deletes the
        // character before the caret; Delete below does the same one to the right.
        if (start == end && start > 0) m_anchor = m_caret - 1;
        ReplaceSel(L"");
      } else if (event.key == kKeyDelete) {
        if (start == end && end < n) m_anchor = m_caret + 1;
        ReplaceSel(L"");
      }
      return;
    }
    default:
      CLabelUI::DoEvent(event);
  }
}

void CEditUI::PaintStatusImage(CPaintContext& ctx) {
  // Order is disabled, focused, hot, normal; a state whose image draws nothing falls through to
  // the next.
  if (!IsEnabled() && DrawImage(ctx, m_disabledImage)) return;
  if (GetManager() && GetManager()->GetFocus() == this && DrawImage(ctx, m_focusedImage)) return;
  if (IsHot() && DrawImage(ctx, m_hotImage)) return;
  DrawImage(ctx, m_normalImage);
}

void CEditUI::PaintText(CPaintContext& ctx) {
  const std::wstring text = GetText();
  const UiRect rc = TextRect();
  UiTextStyle style = TextStyle();
  style.flags = kTextLeft | kTextVCenter | kTextSingleLine;
  const int font = style.font;
  // Entry i is the x after the first i characters: for "ab" with left 10 and widths 7 and 6 it
  // holds 10, 17, 23.
  m_caretX.assign(text.size() + 1, rc.left);
  for (std::size_t i = 1; i <= text.size(); ++i)
    m_caretX[i] = rc.left + ctx.MeasureText(std::wstring_view(text).substr(0, i), font, 0).cx;
  // Keep the caret in view: shift the text left when it runs past the right edge.
  const int shift = std::max(0, m_caretX[m_caret] - rc.right + 2);
  // With right 200 and the caret at x 250, the shift is 52, leaving the caret at 198.
  for (int& x : m_caretX) x -= shift;
  ctx.PushClip(rc);
  const auto [start, end] = GetSel();
  const bool focused = GetManager() && GetManager()->GetFocus() == this;
  if (focused && start != end) ctx.FillRect({m_caretX[start], rc.top + 4, m_caretX[end], rc.bottom - 4}, kSelectionColor);
  // The draw rectangle reaches far to the right so the shifted text is laid out in one piece; the
  // clip pushed above cuts it to the box.
  if (!text.empty()) ctx.DrawText({rc.left - shift, rc.top, rc.right + 4096, rc.bottom}, text, style);
  if (focused && !m_readOnly) {
    const int x = m_caretX[m_caret];
    ctx.FillRect({x, rc.top + 7, x + 1, rc.bottom - 7}, style.color);
  }
  ctx.PopClip();
}

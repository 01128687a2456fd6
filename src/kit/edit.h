// A single-line text field: caret, selection, typing, copy and paste.
#pragma once
#include <vector>

#include "kit/label.h"

class CEditUI : public CLabelUI {
 public:
  std::wstring_view GetClass() const override { return L"EditUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  bool IsInteractive() const override { return true; }
  void SetText(std::wstring text) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoEvent(TEventUI& event) override;

  bool IsReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
  std::size_t GetCaret() const { return m_caret; }
  // The selection as [start, end); empty when start == end.
  std::pair<std::size_t, std::size_t> GetSel() const;
  void SetSel(std::size_t anchor, std::size_t caret);
  // Puts text in place of the selection, as typing or pasting does; sends "textchanged".
  void ReplaceSel(std::wstring_view text);

 protected:
  void PaintStatusImage(CPaintContext& ctx) override;
  void PaintText(CPaintContext& ctx) override;

 private:
  std::size_t CaretAt(int x) const;
  void MoveCaret(std::size_t to, bool extend);

  std::wstring m_normalImage, m_hotImage, m_focusedImage, m_disabledImage;
  bool m_readOnly = false;
  std::size_t m_maxChar = 255;
  std::size_t m_caret = 0;
  std::size_t m_anchor = 0;
  bool m_selecting = false;
  // The x of each caret position as last drawn (window pixels), for clicks.
  std::vector<int> m_caretX;
};

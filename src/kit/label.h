// Controls whose job is to show a text: labels, and texts with inline markup and links.
#pragma once
#include <vector>

#include "kit/control.h"
#include "kit/markup.h"
#include "kit/paint_context.h"

class CLabelUI : public CControlUI {
 public:
  std::wstring_view GetClass() const override { return L"LabelUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  // A label takes clicks only for its links.
  bool IsInteractive() const override { return !m_linkRects.empty(); }
  void SetText(std::wstring text) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoEvent(TEventUI& event) override;

  std::uint32_t GetTextStyle() const { return m_textFlags; }
  const UiRect& GetTextPadding() const { return m_textPadding; }
  bool IsShowHtml() const { return m_showHtml; }
  // Rectangles of each link as last drawn, by link index.
  const std::vector<std::vector<UiRect>>& GetLinkRects() const { return m_linkRects; }
  // The link under the point, or -1.
  int LinkAt(UiPoint pt) const;

 protected:
  void PaintText(CPaintContext& ctx) override;
  // The style of the text in the control's current state.
  virtual UiTextStyle TextStyle() const;
  UiRect TextRect() const { return m_rcItem.Deflate(m_textPadding); }

  UiColor m_disabledTextColor = 0;  // 0: the text colour
  UiColor m_hotTextColor = 0;

 private:
  std::uint32_t m_textFlags = kTextLeft | kTextVCenter | kTextSingleLine;
  UiRect m_textPadding;
  bool m_showHtml = false;
  UiColor m_linkColor = 0xFF0000FF;
  UiColor m_linkHoverColor = 0xFF0000FF;
  std::vector<std::vector<UiRect>> m_linkRects;
  int m_hoverLink = -1;
  int m_pressedLink = -1;
};

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  std::wstring_view GetClass() const override { return L"TextUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
};

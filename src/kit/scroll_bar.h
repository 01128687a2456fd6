// The vertical scroll bar of a scrolling container, drawn from the skin's strip.
#pragma once
#include "kit/control.h"

class CScrollBarUI : public CControlUI {
 public:
  explicit CScrollBarUI(CContainerUI& owner);
  std::wstring_view GetClass() const override { return L"ScrollBarUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  bool IsInteractive() const override { return true; }
  void SetManager(CPaintManagerUI* manager) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoEvent(TEventUI& event) override;
  // The thumb's rectangle for the owner's current scroll position.
  UiRect GetThumbRect() const;

 protected:
  void PaintBkImage(CPaintContext& ctx) override;
  void PaintStatusImage(CPaintContext& ctx) override;

 private:
  CContainerUI& m_owner;
  std::wstring m_thumbNormal, m_thumbHot, m_thumbPushed, m_bkNormal;
  bool m_styled = false;
  bool m_dragging = false;
  int m_dragOffset = 0;
};

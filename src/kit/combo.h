// A drop-down list: the box shows the selected item; a click opens the items over the window.
#pragma once
#include <memory>

#include "kit/label.h"

class CComboUI;

// An item of a combo's list.
class CListLabelElementUI : public CLabelUI {
 public:
  std::wstring_view GetClass() const override { return L"ListLabelElementUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  bool IsInteractive() const override { return true; }
  void DoEvent(TEventUI& event) override;

 protected:
  void PaintBkColor(CPaintContext& ctx) override;

 private:
  CComboUI* Owner() const;
  bool m_pressed = false;
};

class CComboUI : public CContainerUI {
 public:
  CComboUI();
  ~CComboUI() override;
  std::wstring_view GetClass() const override { return L"ComboUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  bool IsInteractive() const override { return true; }
  bool IsChildShown(const CControlUI*) const override { return false; }
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  // The selected item's text.
  std::wstring GetText() const override;

  int GetCurSel() const { return m_curSel; }
  // Selects the item (-1 none); sends "itemselect" when the selection changed and `notify`.
  bool SelectItem(int index, bool notify = true);
  bool IsDropped() const;
  void ShowDropList(bool show);

  void SetPos(UiRect rc) override;
  CControlUI* FindControlAt(UiPoint pt) override;
  void DoEvent(TEventUI& event) override;
  void DoPaint(CPaintContext& ctx, const UiRect& clip) override;

  // For the items and the drop list.
  int GetItemFont() const { return m_itemFont; }
  const UiRect& GetItemTextPadding() const { return m_itemTextPadding; }
  UiColor GetItemHotBkColor() const { return m_itemHotBk; }
  UiColor GetItemSelectedBkColor() const { return m_itemSelectedBk; }

 private:
  class DropList;
  std::unique_ptr<DropList> m_drop;
  int m_curSel = -1;
  UiSize m_dropBoxSize{0, 150};
  int m_itemFont = -1;
  UiRect m_itemTextPadding;
  UiColor m_itemHotBk = 0;
  UiColor m_itemSelectedBk = 0;
  UiRect m_textPadding;
  std::wstring m_normalImage, m_hotImage, m_pushedImage, m_disabledImage;
  bool m_pressed = false;
};

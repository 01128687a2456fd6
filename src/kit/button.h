// Push buttons with an image per state, and options and check boxes built on them.
#pragma once
#include "kit/label.h"

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::wstring_view GetClass() const override { return L"ButtonUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  bool IsInteractive() const override { return true; }
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  void DoEvent(TEventUI& event) override;
  bool IsPushed() const { return m_pushed; }
  // What a click does once it is complete; sends "click".
  virtual void Activate();

 protected:
  void PaintStatusImage(CPaintContext& ctx) override;
  UiTextStyle TextStyle() const override;

  std::wstring m_normalImage, m_hotImage, m_pushedImage, m_disabledImage, m_focusedImage;
  UiColor m_pushedTextColor = 0;

 private:
  bool m_pressed = false;  // the press started here
  bool m_pushed = false;   // ... and the mouse is still over the button
};

class COptionUI : public CButtonUI {
 public:
  std::wstring_view GetClass() const override { return L"OptionUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;
  bool IsSelected() const { return m_selected; }
  // Selecting one option of a group unselects the others; each change sends "selectchanged"
  // unless `notify` is false.
  void Selected(bool selected, bool notify = true);
  const std::wstring& GetGroup() const { return m_group; }
  void Activate() override;

 protected:
  void PaintBkColor(CPaintContext& ctx) override;
  void PaintStatusImage(CPaintContext& ctx) override;
  UiTextStyle TextStyle() const override;

 private:
  std::wstring m_group;
  bool m_selected = false;
  std::wstring m_selectedImage, m_selectedHotImage;
  UiColor m_selectedBkColor = 0;
  UiColor m_selectedTextColor = 0;
};

class CCheckBoxUI : public COptionUI {
 public:
  std::wstring_view GetClass() const override { return L"CheckBoxUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
};

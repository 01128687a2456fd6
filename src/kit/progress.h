// A progress bar: the fore image covers the part of the bar that the value has reached.
#pragma once
#include "kit/label.h"

class CProgressUI : public CLabelUI {
 public:
  std::wstring_view GetClass() const override { return L"ProgressUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;

  int GetMinValue() const { return m_min; }
  int GetMaxValue() const { return m_max; }
  int GetValue() const { return m_value; }
  void SetMinValue(int min);
  void SetMaxValue(int max);
  // Kept within min..max.
  void SetValue(int value);
  bool IsHorizontal() const { return m_horizontal; }
  // The part of the bar the value has reached (window pixels).
  UiRect GetFilledRect() const;

 protected:
  void PaintStatusImage(CPaintContext& ctx) override;

 private:
  int m_min = 0;
  int m_max = 100;
  int m_value = 0;
  bool m_horizontal = true;
  std::wstring m_foreImage;
};

// Read-only text of many lines (the licence): word-wrapped from the top left.
class CRichEditUI : public CLabelUI {
 public:
  CRichEditUI();
  std::wstring_view GetClass() const override { return L"RichEditUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
};

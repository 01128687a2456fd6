// Options of the installer's pages: the settings toggle with its chevron, and the slim dots of the
// slide show.
#pragma once
#include "kit/button.h"

class COptionExUI : public COptionUI {
 public:
  std::wstring_view GetClass() const override { return L"OptionExUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  void DoPaint(CPaintContext& ctx, const UiRect& clip) override;

 protected:
  void PaintBkColor(CPaintContext& ctx) override;
  void PaintStatusImage(CPaintContext& ctx) override;

 private:
  bool IsNarrowDot() const;
};

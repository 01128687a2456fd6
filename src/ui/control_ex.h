// The round result logo of the finish page: a check mark or a cross over the kit's plain control.
#pragma once
#include "kit/control.h"

class CControlExUI : public CControlUI {
 public:
  std::wstring_view GetClass() const override { return L"ControlExUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  void DoPaint(CPaintContext& ctx, const UiRect& clip) override;
};

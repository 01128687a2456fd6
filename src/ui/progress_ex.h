// The install progress bar: a highlight image glides along the filled part while the bar is below
// its maximum.
#pragma once
#include <memory>
#include <string>

#include "kit/progress.h"
#include "platform/canvas.h"

class CProgressExUI : public CProgressUI {
 public:
  static constexpr std::uintptr_t kMoveTimerId = 1697;
  static constexpr unsigned kMovePeriodMs = 100;

  CProgressExUI() = default;
  ~CProgressExUI() override;

  std::wstring_view GetClass() const override { return L"ProgressExUI"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::wstring_view name, std::wstring_view value) override;

  // Where the highlight is, relative to the control's top left (unscaled pixels).
  const UiRect& GetMoveRect() const { return m_moveRect; }
  const std::wstring& GetMoveImage() const { return m_moveImageFile; }

 protected:
  void PaintStatusImage(CPaintContext& ctx) override;

 private:
  void StopMoving();

  UiRect m_moveRect;
  std::wstring m_moveImageFile;
  std::shared_ptr<const platform::Image> m_moveImage;
};

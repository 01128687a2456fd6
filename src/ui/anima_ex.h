// The slide show of the installation page: pictures with captions slide in sideways, the dots below
// show the current one. It drives the skin's slide container and dot row; it is never laid out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/control.h"
#include "ui/anima_host.h"

class CAnimaEx : public CControlUI {
 public:
  static constexpr std::uintptr_t kSlideTimerId = 6375;
  static constexpr unsigned kTickPeriodMs = 20;
  static constexpr int kSteps = 15;
  // Font id of the captions in the window's font table (the skin's own ids stay well below it).
  static constexpr int kCaptionFontId = 1000;
  static constexpr int kCaptionFontSize = 14;
  static constexpr UiColor kCaptionColor = 0xFF333333;

  struct Frame {
    std::wstring picture;  // image attribute: a skin picture or a banner file
    std::wstring caption;
  };

  // Binds itself to the container's manager; `window`, `container` and `dots` must outlive it.
  CAnimaEx(IAnimaHost& window, CContainerUI* container, CContainerUI* dots);
  ~CAnimaEx() override;

  std::wstring_view GetClass() const override { return L"AnimaEx"; }
  CControlUI* GetInterface(std::wstring_view name) override;
  void DoEvent(TEventUI& event) override;

  // Slides to frame `index` (taken modulo the frame count); nothing while a slide runs.
  void GoTo(int index);
  void Next() { GoTo(m_current + 1); }
  // The banners that exist on disk replace the pictures; every caption is cleared.
  void UseBanners();
  // Replaces the container's frames by the show's first page (done by the first GoTo otherwise).
  void CollectFrames();

  bool IsInitialised() const { return m_initialised; }
  bool IsAnimating() const { return m_animating; }
  int GetCurrent() const { return m_current; }
  int GetTarget() const { return m_target; }
  int GetDirection() const { return m_direction; }
  int GetFrameCount() const { return m_frameCount; }
  const std::vector<Frame>& GetFrames() const { return m_frames; }

 private:
  std::unique_ptr<CControlUI> BuildPage(int index);
  void Tick();
  void FinishSlide();
  // The row of pages is moved by a left padding on its first page.
  int RowOffset() const;
  void SetRowOffset(int offset);

  CContainerUI* m_container;
  CContainerUI* m_dots;
  bool m_initialised = false;
  int m_current = 0;
  int m_target = 0;
  std::vector<Frame> m_frames;
  IAnimaHost& m_window;
  int m_frameCount = 0;
  int m_frameWidth = 650;
  int m_frameHeight = 300;
  bool m_firstTick = false;
  bool m_animating = false;
  int m_direction = 0;
  int m_tickPeriod = kTickPeriodMs;
  int m_steps = kSteps;
  int m_remaining = 0;
  int m_step = 0;
};

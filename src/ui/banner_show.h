// The installer window's side of the slide show: makes it once, advances it every few seconds and
// lets the dots pick a frame. The window forwards its timer ticks, the dots' "selectchanged"
// notifications and the banner-ready message here.
#pragma once
#include <cstdint>
#include <memory>

#include "kit/ui_events.h"
#include "ui/anima_ex.h"

class WindowImplBase;

class CBannerShow {
 public:
  static constexpr std::uintptr_t kTimerId = 2000;
  static constexpr unsigned kPeriodMs = 3000;

  // `window` and `host` (usually the same window) must outlive the show.
  CBannerShow(WindowImplBase& window, IAnimaHost& host) : m_window(window), m_host(host) {}

  // Makes the show on the first call (slide container "hor_banner", dots "hor_option") and
  // (re)starts the timer. False when the window has no slide container.
  bool Start();
  void Stop();
  // A window timer tick; true when it was the show's.
  bool OnTimer(std::uintptr_t id);
  // A "selectchanged" notification; true when its sender is one of the show's dots.
  bool OnSelectChanged(const TNotifyUI& msg);
  // The banners have arrived.
  void OnBannerReady();

  // Null until Start.
  CAnimaEx* GetAnima() const { return m_anima.get(); }

 private:
  WindowImplBase& m_window;
  IAnimaHost& m_host;
  std::unique_ptr<CAnimaEx> m_anima;
};

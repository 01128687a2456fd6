#include "ui/banner_show.h"

#include "kit/button.h"
#include "kit/window.h"

namespace {

constexpr std::wstring_view kDotGroup = L"image_play_option";

}  // namespace

bool CBannerShow::Start() {
  if (!m_anima) {
    auto* container = kitcast<CContainerUI>(m_window.FindControl(L"hor_banner"), L"Container");
    if (!container) return false;
    auto* dots = kitcast<CContainerUI>(m_window.FindControl(L"hor_option"), L"Container");
    m_anima = std::make_unique<CAnimaEx>(m_host, container, dots);
    m_anima->CollectFrames();
  }
  return m_window.SetTimer(kTimerId, kPeriodMs);
}

void CBannerShow::Stop() { m_window.KillTimer(kTimerId); }

bool CBannerShow::OnTimer(std::uintptr_t id) {
  if (id != kTimerId) return false;
  if (m_anima) m_anima->Next();
  return true;
}

bool CBannerShow::OnSelectChanged(const TNotifyUI& msg) {
  auto* dot = kitcast<COptionUI>(msg.pSender, L"Option");
  if (!dot || dot->GetGroup() != kDotGroup) return false;
  if (!m_anima || m_anima->IsAnimating()) return true;
  if (dot->IsSelected()) {
    auto* row = kitcast<CContainerUI>(dot->GetParent(), L"Container");
    if (const int index = row ? row->GetItemIndex(dot) : -1; index >= 0) m_anima->GoTo(index);
  }
  // The next automatic slide counts from the user's choice. The kit tells the newly selected dot
  // before the one it unselects, which finds the slide already running: restart here as well.
  m_window.SetTimer(kTimerId, kPeriodMs);
  return true;
}

void CBannerShow::OnBannerReady() {
  if (m_anima) m_anima->UseBanners();
}

/*
 * Runs a sideways slide show over a skin container. CollectFrames turns the container's children
 * into frames and leaves only the first page. GoTo builds the target page beside the current one
 * and starts a timer. Each Tick shifts the row through the first page's left padding, and
 * FinishSlide drops the old page and marks the dot of the new frame. Requests made while a slide
 * runs are ignored.
 */
#include "ui/anima_ex.h"

#include <algorithm>

#include "kit/button.h"
#include "kit/label.h"
#include "kit/paint_manager.h"

CAnimaEx::CAnimaEx(IAnimaHost& window, CContainerUI* container, CContainerUI* dots)
    : m_container(container), m_dots(dots), m_window(window) {
  const UiSize size = m_window.GetAnimaFrameSize();
  m_frameWidth = size.cx;
  m_frameHeight = size.cy;
  if (m_container) SetManager(m_container->GetManager());
}

CAnimaEx::~CAnimaEx() {
  // A slide still running when the show is destroyed must not leave its timer aimed at this
  // control.
  if (GetManager()) GetManager()->KillTimer(this, kSlideTimerId);
}

CControlUI* CAnimaEx::GetInterface(std::wstring_view name) {
  return name == L"AnimaEx" ? this : CControlUI::GetInterface(name);
}

void CAnimaEx::CollectFrames() {
  if (!m_container) return;
  m_frames.clear();
  // Frames are the first N children that have a background image, N being the host's count clamped
  // at zero and at the child count.
  m_frameCount = std::max(0, m_window.GetAnimaFrameCount());
  const std::size_t count = std::min(static_cast<std::size_t>(m_frameCount), m_container->GetCount());
  for (std::size_t i = 0; i < count; ++i) {
    CControlUI* child = m_container->GetItemAt(i);
    if (child->GetBkImage().empty()) continue;
    Frame frame{child->GetBkImage(), {}};
    if (CControlUI* text = child->GetItemAt(0)) frame.caption = text->GetText();
    // A banner file that exists on disk replaces the skin picture of frame i+1.
    if (const auto banner = m_window.GetBanner(static_cast<int>(i) + 1); banner && m_window.FileExists(banner->imageFile))
      frame.picture = banner->imageFile;
    m_frames.push_back(std::move(frame));
  }
  // Slides pick frames modulo the count: it must not name frames that were never collected.
  m_frameCount = static_cast<int>(m_frames.size());
  // The collected children are dropped: from here on pages are built from m_frames.
  m_container->RemoveAll();
  if (m_dots)
    while (m_dots->GetCount() > m_frames.size()) m_dots->RemoveAt(m_dots->GetCount() - 1);
  // With no frames m_initialised stays false, so each later GoTo runs the collection again.
  if (m_frames.empty()) return;
  m_current = 0;
  m_container->Add(BuildPage(0));
  m_initialised = true;
}

std::unique_ptr<CControlUI> CAnimaEx::BuildPage(int index) {
  const Frame& frame = m_frames[static_cast<std::size_t>(index)];
  auto page = std::make_unique<CVerticalLayoutUI>();
  page->SetFixedWidth(m_frameWidth);
  page->SetFixedHeight(m_frameHeight);
  page->SetBkImage(frame.picture);

  // The caption font is added under its fixed id on every build, so the label's font attribute can
  // name that id.
  if (CPaintManagerUI* pm = GetManager())
    pm->AddFont(kCaptionFontId, UiFont{m_window.GetAnimaFontFace(), kCaptionFontSize, false, false, false});
  auto text = std::make_unique<CLabelUI>();
  text->SetName(L"animatext");
  text->SetText(frame.caption);
  text->SetFixedWidth(m_frameWidth);
  text->SetFixedHeight(92);
  text->SetPadding({25, 0, 25, 0});
  text->SetAttribute(L"font", std::to_wstring(kCaptionFontId));
  text->SetAttribute(L"textcolor", L"#FF333333");
  text->SetAttribute(L"align", L"center");
  text->SetAttribute(L"valign", L"center");
  text->SetAttribute(L"wordbreak", L"true");
  page->Add(std::move(text));
  page->Add(std::make_unique<CControlUI>());
  return page;
}

void CAnimaEx::GoTo(int index) {
  if (!m_initialised) CollectFrames();
  // Fewer than two frames, or asking for the current index, leaves the show still.
  if (m_animating || m_frameCount < 2 || index == m_current) return;
  m_animating = true;
  if (m_dots) m_dots->SetEnabled(false);
  // A higher index puts the new page after the current one and slides left (-1), otherwise before
  // it, sliding right (+1); Next from 4 of 5 frames asks for 5 and still slides left, to target 0.
  m_direction = m_current < index ? -1 : 1;
  // A negative index wraps too: -1 with 5 frames gives ((-1 % 5) + 5) % 5 = 4.
  m_target = ((index % m_frameCount) + m_frameCount) % m_frameCount;

  auto page = BuildPage(m_target);
  if (m_direction < 0) m_container->Add(std::move(page));
  else m_container->AddAt(std::move(page), 0);

  m_remaining = m_container->GetPos().Width();
  // At least a pixel a tick, so that a narrow container still ends its slide.
  m_step = std::max(1, m_remaining / m_steps);
  m_firstTick = true;
  if (GetManager()) GetManager()->SetTimer(this, kSlideTimerId, static_cast<unsigned>(m_tickPeriod));
}

void CAnimaEx::DoEvent(TEventUI& event) {
  if (event.Type == UiEventType::Timer && event.wParam == kSlideTimerId) return Tick();
  CControlUI::DoEvent(event);
}

int CAnimaEx::RowOffset() const {
  const CControlUI* first = m_container->GetItemAt(0);
  return first ? first->GetPadding().left : 0;
}

void CAnimaEx::SetRowOffset(int offset) {
  if (CControlUI* first = m_container->GetItemAt(0)) first->SetPadding({offset, 0, 0, 0});
}

void CAnimaEx::Tick() {
  if (!m_animating) {
    if (GetManager()) GetManager()->KillTimer(this, kSlideTimerId);
    return;
  }
  if (m_step < m_remaining) {
    m_remaining -= m_step;
  } else {
    m_step = m_remaining;
    m_remaining = 0;
  }
  int offset = RowOffset();
  // A page put before the current one starts outside on the left.
  if (m_firstTick && m_direction > 0) offset -= m_frameWidth;
  SetRowOffset(offset + m_step * m_direction);
  m_firstTick = false;
  m_container->NeedUpdate();
  if (m_remaining == 0) FinishSlide();
}

void CAnimaEx::FinishSlide() {
  if (GetManager()) GetManager()->KillTimer(this, kSlideTimerId);
  // The old page is second when the new one was put before it, else first.
  m_container->RemoveAt(m_direction > 0 ? 1 : 0);
  SetRowOffset(0);
  m_animating = false;
  if (m_dots) m_dots->SetEnabled(true);
  m_direction = 0;
  m_current = m_target;
  if (m_dots)
    for (std::size_t i = 0; i < m_dots->GetCount(); ++i)
      if (auto* dot = kitcast<COptionUI>(m_dots->GetItemAt(i), L"Option"))
        dot->Selected(static_cast<int>(i) == m_current, false);
  m_container->NeedUpdate();
}

void CAnimaEx::UseBanners() {
  for (int i = 0; i < m_frameCount && i < static_cast<int>(m_frames.size()); ++i)
    if (const auto banner = m_window.GetBanner(i + 1); banner && m_window.FileExists(banner->imageFile))
      m_frames[static_cast<std::size_t>(i)].picture = banner->imageFile;
  // Only m_frames change: the page on screen keeps its picture and caption until a slide builds a
  // new one.
  for (Frame& frame : m_frames) frame.caption.clear();
}

#include "ui/alient_wnd.h"

#include <atomic>
#include <climits>
#include <cwchar>

#include "system/process_launch.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"
#include "ui/message_box_wnd.h"

namespace {

// The worker's answer: wParam 0 started, 1 not; lParam the launcher's result.
constexpr unsigned kMsgLaunched = kUiMsgUser + 1;
constexpr std::uintptr_t kCloseTimer = 1001;

// The frames run on across windows, as one animation for the process.
std::atomic<unsigned> g_frameCounter{0};

}  // namespace

CAlientWnd::CAlientWnd(int directStart, std::wstring mainCommand, std::wstring version, std::wstring caption,
                       int duration, EnumLanguage language, std::wstring secondCommand)
    : m_directStart(directStart),
      m_mainCommand(std::move(mainCommand)),
      m_version(std::move(version)),
      m_caption(std::move(caption)),
      m_duration(duration),
      m_language(language),
      m_secondCommand(std::move(secondCommand)),
      m_launcher(FuntionImpl::StartTargetMainExe) {}

CAlientWnd::~CAlientWnd() {
  // A window that was never shown may still have a worker.
  m_worker.waitFor(UINT_MAX);
}

void CAlientWnd::Show() {
  if (!Create(nullptr, m_caption, 0, 0, 600, 400)) {
    delete this;
    return;
  }
  CenterWindow();
  ShowWindow(true, true);
  bool gone = false;
  m_gone = &gone;
  ShowModal();
  // The final message is queued behind the close; take it here so the caller finds us gone.
  if (!CMessageLoop::Current().RunUntil([&gone] { return gone; }) && !gone) m_gone = nullptr;
}

void CAlientWnd::InitWindow() {
  m_foreImage = FindControl(L"foreImage");
  SetTimer(kFrameTimer, kFramePeriodMs);
  const UiWindowHandle window = GetHWND();
  m_worker.start([window, launch = m_launcher, main = m_mainCommand, mode = m_directStart,
                  second = m_secondCommand] {
    const int result = launch(main, mode, second);
    if (result != 0)
      telemetry::LogEvent(telemetry::names::kOther, telemetry::names::kFlowError, telemetry::names::kDL019);
    CMessageLoop::PostMessage(window, kMsgLaunched, result == 0 ? 0 : 1, result);
  });
}

void CAlientWnd::NextFrame() {
  const unsigned frame = g_frameCounter.fetch_add(1) % kFrameCount;
  if (!m_foreImage) return;
  wchar_t name[32];
  std::swprintf(name, sizeof name / sizeof name[0], L"skin/gif/bg%.2u.png", frame);
  m_foreImage->SetBkImage(name);
}

void CAlientWnd::OnLaunched(int result) {
  m_launchResult = result;
  if (result == 0) {
    // The pause runs on the window's clock, so the window stays responsive and a test can move it.
    const long long ms = m_duration > 0 ? static_cast<long long>(m_duration) * 1000 : 0;
    SetTimer(kCloseTimer, static_cast<unsigned>(ms > UINT_MAX ? UINT_MAX : ms));
    return;
  }
  // Shown from the window's own thread: the kit's windows belong to the thread that runs them.
  MessageBoxWnd box(MsgClickShortcut, m_language);
  m_errorBox = &box;
  box.ShowModal(this);
  m_errorBox = nullptr;
  Close(0);
}

std::intptr_t CAlientWnd::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == kUiMsgTimer && wParam == kFrameTimer) {
    NextFrame();
    return 0;
  }
  if (message == kUiMsgTimer && wParam == kCloseTimer) {
    KillTimer(kCloseTimer);
    Close(0);
    return 0;
  }
  if (message == kMsgLaunched) {
    OnLaunched(static_cast<int>(lParam));
    return 0;
  }
  return WindowImplBase::HandleMessage(message, wParam, lParam);
}

void CAlientWnd::OnFinalMessage() {
  m_worker.waitFor(UINT_MAX);
  if (m_gone) *m_gone = true;
  delete this;
}

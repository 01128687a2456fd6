// Closing: the close buttons' request and the close handler's report of where the user left.
#include "app/window/install_ui_main_wnd.h"
#include "kit/control.h"
#include "kit/progress.h"
#include "system/logging.h"
#include "telemetry/event_labels.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace app {

namespace names = telemetry::names;

void InstallUIMainWnd::RequestClose() {
  // A quiet close hides the window first, then closes without asking. Any other type asks with a
  // box, and only a result of 2 closes.
  if (m_closeMsgType == MsgQuietClose) {
    ShowWindow(false);
    Close(0);
    return;
  }
  if (ShowBox(m_closeMsgType, true) == 2) Close(0);
}

std::intptr_t InstallUIMainWnd::OnClose(std::uintptr_t, bool& handled) {
  // handled stays false so the base window still processes the close after this report.
  handled = false;
  LOG(INFO) << "OnClose()...";
  telemetry::ClosePage page = telemetry::ClosePage::Other;
  if (m_pMainTab && m_pPageLayout) {
    const int main = m_pMainTab->GetCurSel();
    const int inner = m_pPageLayout->GetCurSel();
    // Start is main tab 0 with inner page 0, and Finish is main tab 0 with inner page 1. Running
    // is checked first for main tab 1 and also needs the progress bar. Everything else stays
    // Other.
    if (main == 0 && inner == 0) page = telemetry::ClosePage::Start;
    else if (main == 1 && m_pProgress) page = telemetry::ClosePage::Running;
    else if (main == 0 && inner == 1) page = telemetry::ClosePage::Finish;
  }
  const bool failureShown = m_pLayoutFail && m_pLayoutFail->IsVisible();
  const telemetry::CloseReport report = telemetry::CloseReportFor(page, ProgressValue(), failureShown, m_bStarted);
  telemetry::LogEvent(names::kCrashRate, names::kClose, report.code, false);
  m_services.funnel({names::kKeypoint, report.stage, 0, names::kCorePublicModule, names::kClose, names::kNullLabel});
  // Posting quit ends the message loop, so the program finishes after this handler returns.
  CMessageLoop::Current().PostQuitMessage(0);
  return 0;
}

}  // namespace app

// Starting the installed product, directly or through the start-up animation window.
#include <string>

#include "app/window/install_ui_main_wnd.h"
#include "services/shared_state.h"
#include "system/logging.h"
#include "system/process_launch.h"
#include "system/text_helpers.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"
#include "ui/alient_wnd.h"

namespace app {

namespace names = telemetry::names;

namespace {

// Only spaces are trimmed, not tabs; an all-space text gives an empty string. "  C:\A  " becomes
// "C:\A".
std::wstring Trimmed(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// Wraps the path in double quotes so one with spaces stays one argument; an empty path gives two
// quote marks.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

}  // namespace

// Launches from the trimmed install folder: directly when Gif_duration is 0, otherwise through a
// CAlientWnd that runs the animation and receives startProduct as its launcher. This window closes
// in both cases.
void InstallUIMainWnd::RunStartApp() {
  m_bStarted = true;
  std::wstring folder = Trimmed(GetInstallPath());
  folder += std::filesystem::path::preferred_separator;

  std::wstring second, companionId;
  // A companion is started only for a toolkit with exactly one companion record, StartSubProgram
  // set, and that record downloaded; otherwise `second` stays empty.
  if (m_shared.isToolkit && m_companions.recordCount() == 1 && m_config->StartSubProgram != 0) {
    if (auto record = m_companions.record(0); record && record->downloaded) {
      second = FuntionImpl::SearchFileInFolder(folder + record->installDir, record->launchName);
      companionId = std::to_wstring(record->pid);
    }
  }
  std::wstring main;
  // The main executable is searched for only once the record is loaded (state 2); otherwise `main`
  // stays empty and its command is just two quote marks.
  if (m_config->m_nLoadState == 2) main = FuntionImpl::SearchFileInFolder(folder, m_config->Process_name);
  const std::wstring mainCommand = Quoted(main);
  const std::wstring secondCommand = Quoted(second);
  LOG(INFO) << " get main exe: " << FuntionImpl::WideToAnsi(mainCommand)
            << " and sub exe: " << FuntionImpl::WideToAnsi(secondCommand);

  const int duration = m_config->Gif_duration;
  telemetry::LogEvent(names::kDownload, names::kStartWindow, std::to_string(duration).c_str(), duration == 0);
  FlowStep(names::kStarting, 2, names::kStepStartWindow);
  // The companion's pid is appended to the step action, e.g. pid 42 gives the step name followed
  // by "_42".
  if (!companionId.empty()) {
    const std::string id = FuntionImpl::WideToAnsi(companionId);
    telemetry::LogEvent(names::kDownload, names::kStartWindowIsChToolKit, id.c_str(), false);
    m_services.funnel({names::kCoreFuncEvent, names::kStarting, 3, names::kDownload,
                       std::string(names::kStepStartWindow) + "_" + id, names::kNullLabel, false, true});
  }
  FlowStep(names::kStarting, 0, names::kCoreFuncEnd);

  if (duration == 0) {
    // startProduct returning -1 is logged as a flow error and the shortcut message box is shown;
    // the window closes either way.
    if (m_services.startProduct(mainCommand, m_config->admin_flag, secondCommand) == -1) {
      telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL019, false);
      ShowBox(MsgClickShortcut, true);
    }
    Close(0);
    return;
  }
  // This window is hidden before the animation window appears, and closed after it is shown.
  ShowWindow(false);
  auto* start = new CAlientWnd(m_config->admin_flag, mainCommand, m_config->Software_version,
                               m_config->Software_name, duration, m_language.load(), secondCommand);
  start->SetLauncher(m_services.startProduct);
  start->Show();
  Close(0);
}

}  // namespace app

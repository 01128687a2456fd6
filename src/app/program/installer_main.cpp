/*
 * Runs the installer program from start to exit. It reads the downloader identifier from the skin
 * early to name the window class and hand a duplicate launch to the running copy. It then sets up
 * the UI kit, firewall entry and user log, and builds the main window. A named mutex per
 * downloader identifier is checked next. The run then either handles a startup refusal's close at
 * once, or shows the window, starts any automation script and runs the message loop. Shutdown
 * follows a fixed order: script thread, kit, mutex, user log thread, apartment.
 */
#include "app/program/installer_main.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/program/automation_script.h"
#include "app/program/early_identifier.h"
#include "app/window/install_ui_main_wnd.h"
#include "kit/automation.h"
#include "kit/paint_manager.h"
#include "platform/console.h"
#include "platform/dev_settings.h"
#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "platform/native_window.h"
#include "platform/resource.h"
#include "platform/waitable_thread.h"
#include "services/country_gate.h"
#include "system/firewall_app.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/single_user_log.h"
#include "ui/installer_controls.h"

namespace app {

namespace {

// Longer than a step's own wait for the window, so an unanswered step still ends first.
constexpr unsigned kScriptWindDownMs = 12000;

// The development settings may name a script that drives the window (demo, end-to-end runs).
void StartAutomationScript(InstallUIMainWnd& window, platform::WaitableThread& thread) {
  const std::optional<std::string> script = platform::DevSetting("automation", "script");
  // With no setting, or an empty one, nothing runs.
  if (!script || script->empty()) return;
  std::vector<std::string> lines;
  if (!ReadScriptFile(*script, lines)) {
    std::fprintf(stdout, "automation: cannot read %s\n", script->c_str());
    std::fflush(stdout);
    return;
  }
  // The lines are copied into the thread, but the window is captured by reference; RunInstaller
  // waits on this thread before tearing the kit down.
  thread.start([&window, lines] {
    CUiAutomation ui(window);
    RunAutomationScript(lines, ui, stdout);
  });
}

}  // namespace

bool IsDebugCommandLine(const std::wstring& commandLine) { return commandLine == L"debug"; }

int RunInstaller(const std::wstring& commandLine) {
  if (IsDebugCommandLine(commandLine)) platform::AttachDebugConsole();

  const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
  const std::optional<std::string> earlyId = ReadEarlyDownloaderId(skin.data, skin.size);
  const bool autoRun = FuntionImpl::IsAutoRun();
  // When the skin is not an archive, the class name stays as it is and no running copy is looked
  // for.
  if (earlyId) {
    const std::wstring className = L"QM_UI_Frame_" + FuntionImpl::AnsiToWide(*earlyId);
    SetMainWindowClassName(className);
    // An automatic run skips this check and also the mutex check below.
    if (!autoRun && platform::FindWindowByClass(className)) {
      platform::ActivateWindowByClass(className);
      return 0;
    }
  }

  // A failed start-up here ends the process with code 0.
  if (!platform::InitializeApartment()) return 0;
  CPaintManagerUI::SetResourcePath(platform::ProgramPath().parent_path() / "skin");
  CPaintManagerUI::SetResourceZip(skin.data, skin.size);
  RegisterInstallerControls();

  FuntionImpl::RegisterFirewallApp(platform::ProgramPath().wstring());
  telemetry::InstallUserLog();

  WindowServices services = WindowServices::Defaults();
  auto* window = new InstallUIMainWnd(std::move(services));
  // This is the only path that exits with a non-zero code.
  if (!window->Create(nullptr, L"", 0, 0, 600, 400)) {
    std::fprintf(stderr, "qm_downloader: cannot build the main window from the skin\n");
    return 1;
  }
  if (platform::NativeWindow* native = window->GetNativeWindow())
    native->SetTitle(window->ProductName());

  char mutexName[64] = {};
  // The mutex is named after the downloader identifier, so only copies of the same product see
  // each other.
  std::snprintf(mutexName, sizeof mutexName, "KDR_Downloader_%d", window->DownloaderId());
  auto instance = std::make_unique<platform::NamedMutex>(mutexName);
  // The mutex is unlocked later only when this process actually took it.
  const bool owned = instance->valid() && instance->try_lock();
  // This second check catches a running copy even when the early identifier was missing and the
  // window class could not be found.
  if (!autoRun && instance->alreadyExists()) {
    LOG(INFO) << " Already exist instance, id is: " << window->DownloaderId();
    if (owned) instance->unlock();
    return 0;
  }

  platform::WaitableThread script;
  // When the country check refuses, only the close request already queued is pumped, and the
  // script never starts.
  if (services::RefuseExcludedCountryAtStartup(*window)) {
    // The close request is handled at once: the window never shows and no loop runs.
    CMessageLoop::Current().PumpPending();
  } else {
    window->CenterWindow();
    window->ShowWindow(true, true);
    StartAutomationScript(*window, script);
    CMessageLoop::Current().Run();
  }
  // The script may be finishing the step that closed the window; its last lines must still print.
  script.waitFor(kScriptWindDownMs);

  LOG(INFO) << " Wait exit 1";
  // The kit is terminated only after the loop and the script have finished with the window.
  CPaintManagerUI::Term();
  if (owned) instance->unlock();
  instance.reset();
  LOG(INFO) << " Wait exit 2";
  // The wait lets queued user-log sends finish before the apartment goes away.
  CSingleUserLog::GetInstance().WaitThreadForExit();
  LOG(INFO) << " Wait exit 3";
  // This undoes InitializeApartment and comes last, after everything that used it.
  platform::UninitializeApartment();
  return 0;
}

}  // namespace app

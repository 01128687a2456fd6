// The installer window over the shipped skin on a headless UI thread with a manual clock: services
// recorded or replaced, boxes answered from a script, the country service a loopback fake.
#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/window/install_ui_main_wnd.h"
#include "kit/automation.h"
#include "support/fake_services.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "telemetry/event_recorder.h"

namespace installertest {

struct StartCall {
  std::wstring mainCommand;
  int startMode = 0;
  std::wstring secondCommand;
};

class WindowHarness {
 public:
  WindowHarness();
  ~WindowHarness();

  // Before Run.
  bool autoRun = false;
  std::optional<std::wstring> chosenFolder;  // the folder dialog's answer; nothing: cancelled
  int startResult = 0;                       // the product start's result
  // Answers of the boxes in order; a box beyond them answers 1.
  std::deque<int> boxAnswers;
  // Replaces the box recorder: the box itself, driven through the kit.
  std::function<int(EnumMsgType, CWindowWnd*, EnumLanguage)> showBox;

  // Creates the window on a UI thread of its own, runs the body there, and ends the window.
  void Run(const std::function<void(app::InstallUIMainWnd& window, CUiAutomation& ui)>& body);

  // What the window did.
  std::vector<EnumMsgType> boxes;
  std::vector<app::FunnelStep> funnel() const;
  std::vector<telemetry::RecordedEvent> events() const { return m_events.events(); }
  bool HasEvent(const std::string& category, const std::string& action, const std::string& label) const;
  int workerStarts() const { return m_workerStarts.load(); }
  std::vector<StartCall> starts;
  std::vector<std::wstring> opened;

  const std::filesystem::path& dir() const { return m_dir.path(); }
  qmtest::SettingsOverride& settings() { return m_settings; }
  qmtest::FakeService geo{200, R"({"countryCode":"CA"})"};

 private:
  app::WindowServices Services();

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
  telemetry::ScopedEventRecorder m_events;
  mutable std::mutex m_mutex;  // guards m_funnel (the worker's thread may report)
  std::vector<app::FunnelStep> m_funnel;
  std::atomic<int> m_workerStarts{0};
};

// Pumps what is pending on the UI thread.
void Pump();
// The control's state, which must exist.
ControlState Read(CUiAutomation& ui, const wchar_t* name);
int CurrentPage(app::InstallUIMainWnd& window, const wchar_t* tabName);

}  // namespace installertest

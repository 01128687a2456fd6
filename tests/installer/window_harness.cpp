/*
 * Builds the installer window's services so that boxes, product starts, opened targets, funnel
 * steps and worker starts are recorded instead of carried out, with box answers taken from a
 * script. Run creates the window with those services on the UI thread, runs a test body against
 * it, destroys the window if the body left it open, and then terminates the paint manager. The
 * constructor points settings and TMPDIR at the harness's temp directory and the geo endpoint at
 * the loopback fake before any window exists. Pump, Read and CurrentPage are the helpers the tests
 * use to drive and inspect the window.
 */
#include "window_harness.h"

#include <gtest/gtest.h>

#include "kit/control.h"
#include "kit/paint_manager.h"
#include "support/environment.h"
#include "ui_fixture.h"
#include "ui/installer_controls.h"

namespace installertest {

// Settings live in m_dir, and TMPDIR points at the same directory so files the window writes stay
// inside it. A test can still override any key, as long as it does so before Run.
WindowHarness::WindowHarness() : m_settings(m_dir.path()) {
  m_settings.set("endpoints", "geo", geo.origin() + "/json");
  m_settings.set("platform", "ui_language_id", "1033");
  m_settings.set("platform", "network_alive", "1");
  qmtest::SetEnv("TMPDIR", (m_dir.path()).string());
}

WindowHarness::~WindowHarness() { qmtest::UnsetEnv("TMPDIR"); }

// The list is copied under the lock because the funnel hook may push from the worker's thread
// while a test reads it.
std::vector<app::FunnelStep> WindowHarness::funnel() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_funnel;
}

// Each field must match exactly, so an empty label only matches events that were sent with an
// empty label.
bool WindowHarness::HasEvent(const std::string& category, const std::string& action, const std::string& label) const {
  for (const auto& e : m_events.events())
    if (e.category == category && e.action == action && e.label == label) return true;
  return false;
}

app::WindowServices WindowHarness::Services() {
  app::WindowServices s = app::WindowServices::Defaults();
  // The comma expression counts the start and returns 0; no install work is done.
  s.installWorker = [this](app::IInstallWindow&) { return ++m_workerStarts, 0; };
  s.infoQuery = [](app::InstallUIMainWnd&) { return 0; };
  s.companions = [](services::IServiceHost&) { return 0; };
  s.privacy = [](services::IServiceHost&) { return 0; };
  s.banners = [](services::IServiceHost&) { return 0; };
  // A caller-supplied showBox replaces the recorder entirely, so boxes stays empty then. Otherwise
  // scripted answers are used front to back, and once they run out every box answers 1.
  s.showBox = showBox ? showBox : [this](EnumMsgType type, CWindowWnd*, EnumLanguage) {
    boxes.push_back(type);
    if (boxAnswers.empty()) return 1;
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
  };
  s.systemBox = [](const std::wstring&, const std::wstring&) {};
  s.startProduct = [this](std::wstring main, int mode, std::wstring second) {
    starts.push_back({main, mode, second});
    return startResult;
  };
  s.shellOpen = [this](const std::wstring& target) {
    opened.push_back(target);
    return true;
  };
  s.showSelected = [this](const std::wstring& file) {
    opened.push_back(L"select:" + file);
    return true;
  };
  s.isAutoRun = [this] { return autoRun; };
  s.chooseFolder = [this](CWindowWnd*) { return chosenFolder; };
  s.funnel = [this](const app::FunnelStep& step) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_funnel.push_back(step);
  };
  s.baseInfo = nullptr;
  return s;
}

void WindowHarness::Run(const std::function<void(app::InstallUIMainWnd&, CUiAutomation&)>& body) {
  ASSERT_TRUE(uitest::UseLinkedSkin());
  RegisterInstallerControls();
  uitest::OnUiThread([&] {
    // The window lives on the UI thread's stack, so it is destroyed before OnUiThread returns.
    // DestroyWindow runs only when the body has not already closed it.
    app::InstallUIMainWnd window(Services());
    ASSERT_TRUE(window.Create(nullptr, L"Installer", 0, 0, 600, 400));
    window.ShowWindow();
    CUiAutomation ui(window);
    Pump();
    body(window, ui);
    if (window.IsWindow()) window.DestroyWindow(0);
    Pump();
  });
  // Term runs after the UI thread's work is finished, once no window uses the paint manager.
  CPaintManagerUI::Term();
}

void Pump() {
  // Twenty rounds let messages posted while earlier ones are handled also run. A chain longer than
  // that stays pending.
  for (int i = 0; i < 20; ++i) CMessageLoop::Current().PumpPending();
}

ControlState Read(CUiAutomation& ui, const wchar_t* name) {
  std::optional<ControlState> state = ui.Read(name);
  // The control's name is narrowed character by character, only for the failure text.
  EXPECT_TRUE(state.has_value()) << "no control " << std::string(name, name + wcslen(name));
  return state.value_or(ControlState{});
}

int CurrentPage(app::InstallUIMainWnd& window, const wchar_t* tabName) {
  auto* tab = kitcast<CTabLayoutUI>(window.FindControl(tabName), L"TabLayout");
  EXPECT_NE(tab, nullptr);
  // A null or non-TabLayout control gives -1, which no page index equals.
  return tab ? tab->GetCurSel() : -1;
}

}  // namespace installertest

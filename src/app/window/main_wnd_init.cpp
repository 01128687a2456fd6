// The window's construction and InitWindow: product record, log, controls, language, start-up reports.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/install_paths.h"
#include "app/log_setup.h"
#include "app/window/install_ui_main_wnd.h"
#include "kit/button.h"
#include "kit/combo.h"
#include "kit/control.h"
#include "kit/progress.h"
#include "platform/folders.h"
#include "platform/process_list.h"
#include "platform/system_info.h"
#include "services/country_gate.h"
#include "system/environment_probes.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_labels.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace app {

namespace names = telemetry::names;

namespace {

// A steady clock is used so that elapsed times are not affected by changes to the wall clock.
std::uint64_t TickMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// The walk is depth-first and parent-first. Because emplace keeps the first entry, a name repeated
// deeper in the tree keeps the text of the control found first.
void CollectLabels(CControlUI* control, std::map<std::string, std::wstring>& labels) {
  if (!control) return;
  if (!control->GetName().empty()) labels.emplace(FuntionImpl::WideToAnsi(control->GetName()), control->GetText());
  for (std::size_t i = 0; i < control->GetCount(); ++i) CollectLabels(control->GetItemAt(i), labels);
}

}  // namespace

InstallUIMainWnd::InstallUIMainWnd(WindowServices services) : m_services(std::move(services)) {}

InstallUIMainWnd::~InstallUIMainWnd() {
  // The alive flag is cleared first, so any OnWindowThread wait still running on another thread
  // stops at its next 200 ms slice.
  m_alive->store(false);
  if (m_bBaseInfoGiven) CSingleUserLog::GetInstance().ForgetWindow();
  // The program never deletes its window; a test does, and its threads must not outlive the object.
  for (auto& thread : m_threads) thread.waitFor(60000);
}

std::wstring InstallUIMainWnd::GetWindowClassName() const {
  std::wstring name = MainWindowClassName();
  // An empty configured class name falls back to a fixed one, so the window always registers under
  // some class.
  return name.empty() ? L"QM_UI_Frame" : name;
}

void InstallUIMainWnd::SnapshotLabels() { CollectLabels(GetPaintManager().GetRoot(), m_labels); }

std::optional<std::wstring> InstallUIMainWnd::LayoutLabelText(const std::string& name) const {
  auto it = m_labels.find(name);
  if (it == m_labels.end()) return std::nullopt;
  return it->second;
}

// Any of these can be null when the layout lacks the control or it has another type. The methods
// that use them check for null.
void InstallUIMainWnd::FindControls() {
  CPaintManagerUI& pm = GetPaintManager();
  m_pMainTab = kitcast<CTabLayoutUI>(pm.FindControl(L"main_tablayout"), L"TabLayout");
  m_pPathEdit = pm.FindControl(L"install_file_path_edit");
  m_pProgress = kitcast<CProgressUI>(pm.FindControl(L"install_progress"), L"Progress");
  m_pInstallLabel = pm.FindControl(L"install_label");
  m_pSpaceNeed = pm.FindControl(L"space_need");
  m_pSpaceFree = pm.FindControl(L"space_free");
  m_pInstallSetting = pm.FindControl(L"install_setting");
  m_pLicenseLink = pm.FindControl(L"license_link");
  m_pLicenseCheck = pm.FindControl(L"license_checkbox");
  m_pSetLayout = kitcast<CTabLayoutUI>(pm.FindControl(L"set_layout"), L"TabLayout");
  m_pPageLayout = kitcast<CTabLayoutUI>(pm.FindControl(L"page_layout"), L"TabLayout");
  m_pInstallBtn = pm.FindControl(L"install_btn");
  m_pLanguageCombo = kitcast<CComboUI>(pm.FindControl(L"language_combox"), L"Combo");
  m_pFailAdvice = pm.FindControl(L"text_fail_advice");
  m_pStartApp = pm.FindControl(L"start_app");
  m_pStartShortcut = pm.FindControl(L"text_startshortcut");
  m_pLayoutOk = pm.FindControl(L"layout_install_ok");
  m_pLayoutFail = pm.FindControl(L"layout_install_fail");
}

void InstallUIMainWnd::FilterLanguageItems() {
  if (!m_pLanguageCombo || m_config->m_vecLanguage.empty()) return;
  const auto& allowed = m_config->m_vecLanguage;
  // Items are removed from the end so that RemoveAt never shifts an index not yet visited. For
  // example, a count of 3 visits 2, 1 and 0. An empty allowed list keeps every item.
  for (std::size_t i = m_pLanguageCombo->GetCount(); i-- > 0;) {
    CControlUI* item = m_pLanguageCombo->GetItemAt(i);
    if (!item) continue;
    if (std::find(allowed.begin(), allowed.end(), item->GetUserData()) == allowed.end())
      m_pLanguageCombo->RemoveAt(i);
  }
}

void InstallUIMainWnd::InitWindow() {
  const std::uint64_t startTick = TickMs();
  // The handle is stored before anything else, because OnWindowThread and the posting helpers
  // treat 0 as "no window yet".
  m_hWindow = GetHWND();
  m_shared.abandon = false;
  m_shared.userRetry = false;
  SnapshotLabels();

  m_nFrameCount = CountAnimaPictures();
  m_shared.packageTotalBytes = 0;

  CPaintManagerUI& pm = GetPaintManager();
  m_config = std::make_unique<CConfigure>();
  // The product record must load before FindControls and every later step, since they all read
  // m_config.
  m_config->loadProductConfig(pm);
  // The record's fields change under the info thread; the funnel keeps the embedded version.
  m_strConfiguredVersion = FuntionImpl::WideToAnsi(m_config->Software_version);
  m_languageState.SetShowsExtraText(m_config->showsExtraText());
  m_languageState.SetSecondarySite(m_config->isSecondarySite());

  FindControls();
  m_shared.setUrlUsed(L"");
  // Dots beyond the number of animation frames are removed from the end. For example, 5 dots and 3
  // frames removes indices 4 and 3.
  if (auto* dots = kitcast<CContainerUI>(pm.FindControl(L"hor_option"), L"Container"))
    for (std::size_t i = dots->GetCount(); i-- > 0;)
      if (static_cast<int>(i) >= m_nFrameCount) dots->RemoveAt(i);
  FilterLanguageItems();
  if (CControlUI* extra = pm.FindControl(L"extra_text")) extra->SetText(L"");

  m_strStartStamp = FuntionImpl::AnsiToWide(qmlog::StartStamp());

  m_strDefaultFolder = (platform::ProgramsFolder() / L"Quillmark").wstring();
  // This folder is also the reference that OnInstallClick compares against to decide whether the
  // user changed the path.
  SetPathText(m_strDefaultFolder);

  m_strProductName = m_config->Software_name;
  m_nDownloaderId = m_config->Downloader_id;
  // A preview window writes no log file and, further down, starts no service threads.
  if (!m_services.preview) SetupLogFile(*m_config, pm, m_strStartStamp, m_strWorkDir, m_strLogPath);

  m_companions.clear();
  m_shared.isToolkit = m_config->IsToolkit != 0;

  // The support check runs only outside preview. When it is true, the service threads and the
  // launch reports below are skipped.
  const bool excluded = !m_services.preview && IsNotSupport(false);
  m_nBannerPeriod = 3000;
  m_banner = std::make_unique<CBannerShow>(*this, *this);

  int width = 0, height = 0;
  const double scale = FuntionImpl::GetScreenResolution(width, height);
  LOG(INFO) << " Downloader version: " << platform::ProgramFileVersion()
            << ", 64Bit: " << (FuntionImpl::IsWow64() ? "True" : "False") << ", proc_id=" << platform::CurrentProcessId();
  LOG(INFO) << " Screen: " << width << "*" << height << ", " << scale;
  LOG(INFO) << " Request For Product Config -- [Downloader Id]: " << m_config->Downloader_id
            << " [Site Id]: " << m_config->Site_id << " [Language Id]: " << m_config->Language_id;

  if (m_services.baseInfo) {
    m_services.baseInfo(*this);
    // m_bBaseInfoGiven tells the destructor that the log holds this window and must be told to
    // forget it.
    m_bBaseInfoGiven = true;
  }
  telemetry::LogEvent(names::kCrashRate, names::kStart, "", false);
  m_services.funnel({names::kKeypoint, names::kNullLabel, 0, names::kCorePublicModule, names::kStart, names::kNullLabel});
  // Started only once the record's identifiers are logged and handed to telemetry: the info
  // thread rewrites those fields when the server answers.
  if (!excluded && !m_services.preview) {
    StartThread(kSlotInfo, [this] { m_services.infoQuery(*this); });
    StartThread(kSlotCompanions, [this] { m_services.companions(*this); });
    StartThread(kSlotPrivacy, [this] { m_services.privacy(*this); });
  }

  // The machine's OS, language and screen size are sent only when telemetry says they are due, and
  // then marked as sent.
  if (!m_services.preview && !excluded && telemetry::PcEventsDue()) {
    const std::string os = FuntionImpl::GetOSVersionName() + (FuntionImpl::IsWow64() ? " 64bit" : " 32bit");
    telemetry::LogEvent(names::kPC, names::kSysOS, os.c_str(), false);
    telemetry::LogEvent(names::kPC, names::kSysLanguage, FuntionImpl::GetSysLanguageName().c_str(), false);
    char resolution[32];
    // The width and height measured earlier are reused; "%d*%d" fits easily in 32 bytes.
    std::snprintf(resolution, sizeof resolution, "%d*%d", width, height);
    telemetry::LogEvent(names::kPC, names::kSysScreenResolution, resolution, false);
    telemetry::MarkPcEventsSent();
  }
  if (!excluded) {
    telemetry::LogEvent(names::kDownload, names::kLaunch, "", false);
    FlowStep(names::kBeforeDownload, 0, names::kCoreFuncStart);
    FlowStep(names::kBeforeDownload, 1, names::kStepLaunch);
    FlowStep(names::kBeforeDownload, 0, names::kCoreFuncEnd);
  }

  DetectUILanguage();

  if (!excluded) {
    // The time from the start of InitWindow to this point is reported in milliseconds.
    const std::string elapsed = std::to_string(TickMs() - startTick);
    telemetry::LogEvent(names::kOther, names::kClickToShowTime, elapsed.c_str(), false);
  }
  // In auto-run mode the install button is clicked by timer 2000 ms later, through OnTimer.
  if (m_services.isAutoRun()) SetTimer(kTimerAutoInstall, 2000);
}

void InstallUIMainWnd::FlowStep(const char* coreFunc, int step, const std::string& action) {
  m_services.funnel({names::kCoreFuncEvent, coreFunc, step, names::kDownload, action, names::kNullLabel});
}

const char* InstallUIMainWnd::RetryLabel() const { return m_shared.userRetry ? names::kRetry : names::kFirst; }

bool InstallUIMainWnd::IsNotSupport(bool force) { return services::IsNotSupport(*this, force); }

void InstallUIMainWnd::StartThread(int slot, std::function<void()> body) {
  // A thread that fails to start is only logged. Its slot stays idle and the caller goes on.
  if (!m_threads[slot].start(std::move(body)))
    LOG(INFO) << " Start thread " << slot << " failed: " << m_threads[slot].error();
}

int InstallUIMainWnd::LoadConfigFile() {
  // The layout's labels are read on the window thread; the worker waits for that.
  int result = 0;
  // result stays 0 when the window thread could not run the load.
  OnWindowThread([&] { result = m_config->loadConfigFile(GetPaintManager()); });
  return result;
}

int InstallUIMainWnd::AsyncGetCbsInfoThreadFunc() {
  m_config->getDownloadInfoXml(false);
  // The abandon flag is checked between fetching and parsing, so an abandoned request leaves the
  // parsed fields untouched. Either way the result is 0.
  if (m_shared.abandon) {
    LOG(INFO) << " GetDownloaderInfo(Async) abandon";
    return 0;
  }
  m_config->parseDownloadInfoXml();
  return 0;
}

}  // namespace app

// The installer's one main window: product page, settings panel, running page and result pages.
// It owns the product record and every window thread, and is the host of the services, the
// install target checks, the install worker and the telemetry funnel.
//
// Threads: the window's own fields belong to the window thread. What worker threads read comes from
// values kept for them: the install path mirror (under m_pathMutex), the layout's label texts
// (written once before any thread starts), the language (atomic) and InstallShared (atomics).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/install_window.h"
#include "config/configure.h"
#include "kit/window.h"
#include "platform/waitable_thread.h"
#include "services/service_host.h"
#include "services/shared_state.h"
#include "system/install_host.h"
#include "telemetry/single_user_log.h"
#include "ui/anima_host.h"
#include "ui/banner_show.h"
#include "ui/enum_msg_type.h"
#include "ui/install_language.h"

class CComboUI;
class CTabLayoutUI;
class CProgressUI;
class CLabelUI;

namespace app {

// Window timers.
inline constexpr unsigned kTimerAutoInstall = 666;
inline constexpr unsigned kTimerAutoRetry = 888;
inline constexpr unsigned kTimerVerifyCreep = 1920;
inline constexpr unsigned kTimerInstallCreep = 1921;
inline constexpr unsigned kTimerBanner = 2000;

// Thread slots of the window.
enum ThreadSlot : int { kSlotInfo = 1, kSlotCompanions = 2, kSlotPrivacy = 3, kSlotBanner = 4, kSlotWorker = 5 };

class InstallUIMainWnd;

// One record of the funnel (CSingleUserLog::AddUserLog_funnel's arguments).
struct FunnelRecord {
  std::string eventType, coreFunc;
  int step = 0;
  std::string category, action, label;
  bool wait = false;
  bool toolkit = false;
  bool operator==(const FunnelRecord&) const = default;
};

// What the window starts and shows outside itself; the program takes the defaults, tests replace
// them before the window is created.
struct WindowServices {
  std::function<int(IInstallWindow&)> installWorker;
  std::function<int(InstallUIMainWnd&)> infoQuery;  // AsyncGetCbsInfoThreadFunc
  std::function<int(services::IServiceHost&)> companions;
  std::function<int(services::IServiceHost&)> privacy;
  std::function<int(services::IServiceHost&)> banners;
  // A modal box of the installer; owner null: no owner window. Returns the box's result.
  std::function<int(EnumMsgType, CWindowWnd* owner, EnumLanguage)> showBox;
  // The plain system box the worker asks for.
  std::function<void(const std::wstring& caption, const std::wstring& text)> systemBox;
  // The product start (StartTargetMainExe) and the shell's "open".
  std::function<int(std::wstring mainCommand, int startMode, std::wstring secondCommand)> startProduct;
  std::function<bool(const std::wstring& target)> shellOpen;
  // Shows the file selected in the file manager ("explorer.exe /select,").
  std::function<bool(const std::wstring& file)> showSelected;
  // The settings file's AutoRun.
  std::function<bool()> isAutoRun;
  // The system folder dialog; nothing when cancelled.
  std::function<std::optional<std::wstring>(CWindowWnd* owner)> chooseFolder;
  // The telemetry object's funnel and its base information.
  std::function<void(const FunnelRecord&)> funnel;
  std::function<void(InstallUIMainWnd&)> baseInfo;
  // A window that only shows its pages (pictures of them): no country lookup, no log file, no
  // threads, nothing recorded on the machine.
  bool preview = false;
  static WindowServices Defaults();
  // Preview with every outside service doing nothing.
  static WindowServices Preview();
};

// The process-wide class name (set by the entry before the window is created).
void SetMainWindowClassName(std::wstring name);
std::wstring MainWindowClassName();

class InstallUIMainWnd : public WindowImplBase,
                         public IInstallWindow,
                         public services::IServiceHost,
                         public FuntionImpl::InstallHost,
                         public telemetry::IFunnelWindow,
                         public IAnimaHost {
 public:
  explicit InstallUIMainWnd(WindowServices services = WindowServices::Defaults());
  ~InstallUIMainWnd() override;

  // --- kit ---
  std::wstring GetWindowClassName() const override;
  std::wstring GetSkinFile() override { return L"InstallMainWnd.xml"; }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  void OnClick(TNotifyUI& msg) override;
  std::intptr_t OnClose(std::uintptr_t result, bool& handled) override;
  std::intptr_t HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override;

  // --- window operations ---
  void ApplyLanguage(EnumLanguage language);
  void DetectUILanguage();
  void SelectLanguageItem(EnumLanguage& language);
  int BrowseFolder();
  bool ShowFreeSpace(const std::wstring& folder);
  void ResizeWindow(bool compact, bool shrink);
  int StartInstall();
  void RequestClose();
  void SetProgress(int percent);
  void ShowFailPage();
  void StartBannerTimer();
  void KillBannerTimer();
  bool RecordInstallerLanguage();
  void RunStartApp();
  int AsyncGetCbsInfoThreadFunc();
  // Start-up's country check (the entry calls it with false).
  bool IsNotSupport(bool force);
  bool StartedFlag() const { return m_bStarted; }
  int FullHeight() const { return m_nFullHeight; }
  const std::wstring& DefaultInstallFolder() const { return m_strDefaultFolder; }
  EnumMsgType CloseMessageType() const { return m_closeMsgType; }
  const std::wstring& LogFilePath() const { return m_strLogPath; }

  // --- IInstallWindow (any thread) ---
  CConfigure& Configure() override { return *m_config; }
  // The record's name and identifier as the skin gave them, kept before any thread could change them.
  const std::wstring& ProductName() const { return m_strProductName; }
  int DownloaderId() const { return m_nDownloaderId; }
  int LoadConfigFile() override;
  InstallShared& Shared() override { return m_shared; }
  services::CompanionLists& Companions() override { return m_companions; }
  FuntionImpl::InstallHost& Host() override { return *this; }
  std::optional<std::wstring> LayoutLabelText(const std::string& name) const override;
  std::wstring WorkDir() const override { return m_strWorkDir; }
  std::wstring GetInstallPath() const override;
  EnumLanguage CurrentLanguage() const override { return m_language.load(); }
  void PostWindowMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) override;
  void SetWindowTimer(unsigned id, unsigned periodMs) override;
  void KillWindowTimer(unsigned id) override;
  void ShowSystemMessageBox(const std::wstring& caption, const std::wstring& text) override;
  void CloseWindow() override;

  // --- services::IServiceHost (any thread) ---
  CConfigure* GetConfigure() override { return m_config.get(); }
  bool IsToolkit() override { return m_shared.isToolkit.load(); }
  std::wstring InstallerPath() override;
  std::wstring WorkDir() override { return m_strWorkDir; }
  EnumLanguage CurrentLanguage() override { return m_language.load(); }
  int BannerFrameCount() override { return m_nFrameCount; }
  bool LoadBannerImage(const std::wstring& file) override;
  int ShowMessageBox(int msgType, bool withOwner) override;
  services::SharedCountryCode& CountryCode() override { return m_country; }

  // --- FuntionImpl::InstallHost ---
  std::wstring ProcessName() const override;
  std::wstring SoftwareName() const override;
  int SoftwareId() const override;
  std::int64_t FileSize() const override;
  bool LoadedFromServer() const override;
  void SetInstallPath(const std::wstring& folder) override;
  int ShowMessageBox(int type) override;
  void SelectPage(const std::string& layout, int page) override;

  // --- telemetry::IFunnelWindow (telemetry thread) ---
  std::string ConfiguredProductVersionAnsi() const override;
  int CurrentUiLanguage() const override { return m_language.load(); }

  // --- IAnimaHost ---
  int GetAnimaFrameCount() override { return m_nFrameCount; }
  std::wstring GetAnimaFontFace() override;
  std::optional<BannerRecord> GetBanner(int number) override;

 private:
  void FindControls();
  void SnapshotLabels();
  void FilterLanguageItems();
  void ReportStart(std::uint64_t startTick);
  void OnSelectChanged(TNotifyUI& msg);
  void OnLanguageSelected(TNotifyUI& msg);
  void OnLink(TNotifyUI& msg);
  void OnInstallClick();
  void OnRetryClick();
  void OnStartAppClick();
  void OnSettingToggle();
  void OnTimer(std::uintptr_t id);
  void OnWorkerMessage(unsigned message, std::uintptr_t wParam);
  void ShowResultPage();
  void StartThread(int slot, std::function<void()> body);
  int ShowBox(EnumMsgType type, bool withOwner);
  // Runs on the window thread and waits for it; false when the window went first.
  bool OnWindowThread(const std::function<void()>& action);
  void SetPathText(const std::wstring& text);
  int ProgressValue() const;
  std::wstring AdviceUrl() const;
  // A step of the flow's funnel: event type "CoreFuncEvent", category "Download".
  void FlowStep(const char* coreFunc, int step, const std::string& action);
  const char* RetryLabel() const;

  WindowServices m_services;
  std::unique_ptr<CConfigure> m_config;
  CInstallLanguage m_languageState;
  std::atomic<EnumLanguage> m_language{LANGUAGE_ENGLISH};
  EnumMsgType m_closeMsgType = MsgCancel;
  bool m_bSettingsShown = false;
  bool m_bStarted = false;
  bool m_bStartTimeSent = false;
  bool m_bBaseInfoGiven = false;
  int m_nFrameCount = 0;
  unsigned m_nBannerPeriod = 3000;
  int m_nFullHeight = 571;
  std::wstring m_strDefaultFolder;
  std::wstring m_strWorkDir;   // written in InitWindow before any thread starts
  std::wstring m_strLogPath;
  std::wstring m_strStartStamp;
  std::wstring m_strProductName;
  int m_nDownloaderId = 0;
  std::string m_strConfiguredVersion;  // written before any thread starts

  InstallShared m_shared;
  services::CompanionLists m_companions;
  services::SharedCountryCode m_country;
  std::array<platform::WaitableThread, 6> m_threads;
  std::unique_ptr<CBannerShow> m_banner;

  mutable std::mutex m_pathMutex;  // guards m_strPathMirror: the path edit's text for other threads
  std::wstring m_strPathMirror;
  std::map<std::string, std::wstring> m_labels;  // layout label texts, written before threads start
  std::atomic<UiWindowHandle> m_hWindow{0};
  std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);

  // Controls (null when the skin has none).
  CTabLayoutUI* m_pMainTab = nullptr;
  CControlUI* m_pPathEdit = nullptr;
  CProgressUI* m_pProgress = nullptr;
  CControlUI* m_pInstallLabel = nullptr;
  CControlUI* m_pSpaceNeed = nullptr;
  CControlUI* m_pSpaceFree = nullptr;
  CControlUI* m_pInstallSetting = nullptr;
  CControlUI* m_pLicenseLink = nullptr;
  CControlUI* m_pLicenseCheck = nullptr;
  CTabLayoutUI* m_pSetLayout = nullptr;
  CTabLayoutUI* m_pPageLayout = nullptr;
  CControlUI* m_pInstallBtn = nullptr;
  CComboUI* m_pLanguageCombo = nullptr;
  CControlUI* m_pFailAdvice = nullptr;
  CControlUI* m_pStartApp = nullptr;
  CControlUI* m_pStartShortcut = nullptr;
  CControlUI* m_pLayoutOk = nullptr;
  CControlUI* m_pLayoutFail = nullptr;
};

}  // namespace app

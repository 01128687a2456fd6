// The worker's messages, the window timers, the start of an attempt and the result pages.
#include <cstdio>
#include <filesystem>

#include "app/install_paths.h"
#include "app/window/install_ui_main_wnd.h"
#include "kit/control.h"
#include "kit/progress.h"
#include "platform/registry.h"
#include "system/install_checks.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace app {

namespace names = telemetry::names;

std::intptr_t InstallUIMainWnd::HandleCustomMessage(unsigned message, std::uintptr_t wParam, std::intptr_t,
                                                    bool& handled) {
  // handled starts true and is reset to false only for messages that fall through. Unknown
  // messages therefore reach the default handling.
  handled = true;
  if (message == kUiMsgTimer) {
    OnTimer(wParam);
    return 0;
  }
  if (message == services::WM_BANNER_READY || message == WM_DELETE_PACKAGE ||
      (message >= WM_DOWNLOAD_FAILED && message <= WM_START_PRODUCT)) {
    OnWorkerMessage(message, wParam);
    return 0;
  }
  handled = false;
  return 0;
}

void InstallUIMainWnd::ShowResultPage() {
  KillBannerTimer();
  if (m_pMainTab) m_pMainTab->SelectItem(0);
  // Once a result page is shown, closing asks nothing; RequestClose sees MsgQuietClose.
  m_closeMsgType = MsgQuietClose;
}

void InstallUIMainWnd::OnWorkerMessage(unsigned message, std::uintptr_t wParam) {
  switch (message) {
    case WM_DOWNLOAD_FAILED: {
      const int code = static_cast<int>(wParam);
      EnumMsgType box = MsgUrlFail;
      // The worker's code picks the box: 9 and 10 pick internet boxes, and 11 also bumps the
      // request count. Any other code shows the URL failure box.
      if (code == 9) box = MsgInternetFail;
      else if (code == 10) box = MsgInternetTimeout;
      else if (code == 11) {
        FuntionImpl::IncreaseRequestCount(*this);
        box = MsgInternetTimeout;
      }
      ShowBox(box, true);
      telemetry::LogEvent(names::kDownload, names::kDownFail, RetryLabel(), false);
      ShowFailPage();
      ShowResultPage();
      break;
    }
    case WM_APP_DOWNLOADED:
      SetProgress(100);
      RecordInstallerLanguage();
      ShowResultPage();
      break;
    case WM_VERIFY_STARTED:
      SetProgress(80);
      // Verification starts at 80% and creeps one step every 2000 ms up to 90%, through
      // kTimerVerifyCreep.
      SetTimer(kTimerVerifyCreep, 2000);
      break;
    case WM_INSTALL_STARTED: {
      KillTimer(kTimerVerifyCreep);
      SetProgress(90);
      // The creep period grows with the bytes to install: the package plus each companion file. A
      // missing file or one of size 0 adds nothing.
      std::uint64_t total = 0;
      std::wstring dir;
      if (GetDownloadDir(GetPaintManager(), dir)) {
        const std::int64_t size = FuntionImpl::GetFileSize(
            std::filesystem::path(dir) / GetPackageName(GetPaintManager(), m_config->Software_version));
        if (size > 0) total += static_cast<std::uint64_t>(size);
      }
      for (const std::wstring& path : m_companions.localPaths()) {
        const std::int64_t size = FuntionImpl::GetFileSize(path);
        if (size > 0) total += static_cast<std::uint64_t>(size);
      }
      // The period is total / 71680 / 10 * 4 with integer division. For example, 7,168,000 bytes
      // gives 100, then 10, then 40.
      SetTimer(kTimerInstallCreep, static_cast<unsigned>((total / 71680 / 10) * 4));
      break;
    }
    case WM_INSTALL_TIMEOUT:
      ShowFailPage();
      ShowBox(MsgInstallTimeout, true);
      ShowResultPage();
      break;
    case WM_INSTALL_FINISHED:
      ShowResultPage();
      if (m_pStartApp) m_pStartApp->SetVisible(true);
      if (m_pStartShortcut) m_pStartShortcut->SetVisible(false);
      break;
    case WM_VERIFY_FAILED:
      ShowBox(MsgMd5Fail, true);
      ShowFailPage();
      ShowResultPage();
      break;
    case WM_NO_SPACE:
      ShowFailPage();
      ShowResultPage();
      if (m_banner) m_banner->OnBannerReady();
      break;
    case WM_DOWNLOAD_PROGRESS:
      // Progress only moves forward, so a late or repeated report cannot move the bar back.
      if (static_cast<int>(wParam) > ProgressValue()) SetProgress(static_cast<int>(wParam));
      break;
    case WM_START_PRODUCT: {
      TNotifyUI click;
      click.sType = L"click";
      click.pSender = m_pStartApp;
      // The product start goes through OnClick as a synthetic click on start_app, so it takes the
      // same path as the user's click.
      if (m_pStartApp) OnClick(click);
      break;
    }
    case WM_DELETE_PACKAGE: {
      // The package and its resume record go; the next attempt downloads afresh.
      std::wstring dir;
      if (GetDownloadDir(GetPaintManager(), dir)) {
        const std::filesystem::path package =
            std::filesystem::path(dir) / GetPackageName(GetPaintManager(), m_config->Software_version);
        std::error_code ignored;
        std::filesystem::remove(package, ignored);
        // Errors are ignored, so a package or resume record that is already gone does not stop the
        // other removal.
        std::filesystem::remove(package.wstring() + L".xml", ignored);
      }
      break;
    }
    case services::WM_BANNER_READY:
      if (m_banner) m_banner->OnBannerReady();
      break;
    default:
      break;
  }
}

int InstallUIMainWnd::ProgressValue() const { return m_pProgress ? m_pProgress->GetValue() : 0; }

void InstallUIMainWnd::OnTimer(std::uintptr_t id) {
  // The banner sees each timer first and consumes its own ids.
  if (m_banner && m_banner->OnTimer(id)) return;
  switch (id) {
    case kTimerAutoInstall:
    case kTimerAutoRetry: {
      // Both auto timers fire once. The auto-run flag is read again in case it changed since the
      // timer was set.
      KillTimer(id);
      if (!m_services.isAutoRun()) return;
      TNotifyUI click;
      click.sType = L"click";
      click.pSender = GetPaintManager().FindControl(id == kTimerAutoInstall ? L"install_btn" : L"retry_btn");
      if (click.pSender) OnClick(click);
      return;
    }
    case kTimerVerifyCreep: {
      const int next = ProgressValue() + 1;
      // From 80, this stops at 90 or as soon as verification reports done.
      if (m_shared.verifyDone == 1 || next > 90) KillTimer(id);
      else SetProgress(next);
      return;
    }
    case kTimerInstallCreep: {
      const int next = ProgressValue() + 1;
      // The install creep stops at 99 at most. Only a later SetProgress(100) from
      // WM_APP_DOWNLOADED fills the bar.
      if (m_shared.installDone != 0 || next >= 100) KillTimer(id);
      else SetProgress(next);
      return;
    }
    case kTimerConfigFetch:
      // This creeps the bar to 5% while the configuration is fetched, then stops itself.
      if (ProgressValue() < 5) SetProgress(ProgressValue() + 1);
      if (ProgressValue() >= 5) KillTimer(id);
      return;
    default:
      return;
  }
}

void InstallUIMainWnd::SetProgress(int percent) {
  // Both controls are needed. The label changes only when FormatProgress returns text, while the
  // bar is set regardless.
  if (!m_pInstallLabel || !m_pProgress) return;
  if (auto text = m_languageState.FormatProgress(static_cast<double>(percent))) m_pInstallLabel->SetText(*text);
  m_pProgress->SetValue(percent);
}

void InstallUIMainWnd::ShowFailPage() {
  if (m_pLayoutOk) m_pLayoutOk->SetVisible(false);
  if (m_pLayoutFail) m_pLayoutFail->SetVisible(true);
  if (m_pStartApp) m_pStartApp->SetVisible(true);
  if (m_pStartShortcut) m_pStartShortcut->SetVisible(false);
  // In auto-run mode, a failure schedules a retry click 1000 ms later through kTimerAutoRetry.
  if (m_services.isAutoRun()) SetTimer(kTimerAutoRetry, 1000);
}

int InstallUIMainWnd::StartInstall() {
  // If either check fails, nothing is started and -1 is returned. The page and the window size
  // stay as they were.
  if (!FuntionImpl::AppIsRunning(*this)) return -1;
  if (!FuntionImpl::CheckBeforeInstall(*this)) return -1;
  FuntionImpl::StopProductService(*this);
  m_nFullHeight = 560;
  const UiRect rect = GetWindowRect();
  (void)rect;
  // The window shrinks to the 650×360 progress view and is centred; m_nFullHeight keeps the taller
  // height of 560.
  ResizeClient(650, 360);
  GetPaintManager().SetClientSize({650, 360});
  CenterWindow();
  if (m_pInstallLabel)
    if (auto text = m_languageState.FormatProgress(0.0)) m_pInstallLabel->SetText(*text);
  if (m_pLayoutOk) m_pLayoutOk->SetVisible(true);
  if (m_pLayoutFail) m_pLayoutFail->SetVisible(false);
  // The banner and worker threads are started before the banner timer, so the banner service is
  // already running when slides begin to change.
  StartThread(kSlotBanner, [this] { m_services.banners(*this); });
  StartThread(kSlotWorker, [this] { m_services.installWorker(*this); });
  StartBannerTimer();
  return 0;
}

void InstallUIMainWnd::StartBannerTimer() {
  if (m_banner) m_banner->Start();
}

void InstallUIMainWnd::KillBannerTimer() {
  if (m_banner) m_banner->Stop();
}

namespace {

const wchar_t* InstallerLanguageCode(int language) {
  static const wchar_t* const kCodes[] = {L"en", L"ja", L"zhcn", L"es", L"de", L"fr", L"ru", L"pt", L"ar", L"it",
                                          L"zhtw", L"ko", L"nl", L"id", L"tr", L"hi", L"th", L"my", L"se", L"cz"};
  // Indices 0 to 19 map to a code, and anything else gives "en". For example, language 2 gives
  // "zhcn".
  return language >= 0 && language < 20 ? kCodes[language] : L"en";
}

bool WriteUserProductSetting(const std::wstring& product, const wchar_t* name, const wchar_t* value) {
  // The value goes under the current user's Software\Quillmark\<product> key. The result is false
  // if the key cannot be created or the write fails.
  auto key = platform::RegistryKey::Create(platform::RegistryRoot::CurrentUser, L"Software\\Quillmark\\" + product);
  return key && key->WriteText(name, value) == platform::RegistryResult::Ok;
}

}  // namespace

bool InstallUIMainWnd::RecordInstallerLanguage() {
  const int language = m_language.load();
  const int id = m_config->Downloader_id;
  // Downloader 104 stores only Chinese or English under kCurrentLanguage; every other language is
  // written as English.
  if (id == 104)
    return WriteUserProductSetting(m_config->Software_name, L"kCurrentLanguage",
                                   language == LANGUAGE_CHINESE ? L"Chinese" : L"English");
  if (id == 113 || id == 114 || id == 115) {
    static const wchar_t* const kLocales[] = {L"en_US", L"ja_JP", L"zh_CN", L"es_ES", L"de_DE",
                                              L"fr_FR", L"ru_RU", L"pt_BR"};
    // Languages 0 to 7 use the locale table, traditional Chinese gives "zh_TW", and anything else
    // falls back to "en_US".
    const wchar_t* locale = language >= 0 && language < 8 ? kLocales[language]
                            : language == LANGUAGE_CHINESE_TRAD ? L"zh_TW"
                                                                : L"en_US";
    return WriteUserProductSetting(m_config->Software_name, L"Lang", locale);
  }
  using platform::RegistryKey;
  using platform::RegistryRoot;
  std::wstring target;
  // The 32-bit view of the uninstall key is tried first, then the native one. If neither opens,
  // nothing is written and the result is false.
  if (RegistryKey::Open(RegistryRoot::LocalMachine, L"SoftWare\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
    target = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + m_config->Software_name + L"}_is1";
  else if (RegistryKey::Open(RegistryRoot::LocalMachine, L"SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall"))
    target = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{" + m_config->Software_name + L"}_is1";
  else
    return false;
  auto key = RegistryKey::Create(RegistryRoot::LocalMachine, target);
  // The installer's language code comes from InstallerLanguageCode, so an unknown language is
  // written as "en".
  return key && key->WriteText(L"Inno Setup: Language", InstallerLanguageCode(language)) == platform::RegistryResult::Ok;
}

}  // namespace app

// The user's actions: clicks, links, options and the language combo.
#include <filesystem>

#include "app/install_paths.h"
#include "app/window/install_ui_main_wnd.h"
#include "kit/button.h"
#include "kit/combo.h"
#include "kit/control.h"
#include "platform/folders.h"
#include "system/environment_probes.h"
#include "system/install_checks.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"
#include "telemetry/event_labels.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"
#include "ui/anima_ex.h"

namespace app {

namespace names = telemetry::names;

namespace {

// Addresses from the services are opened only when they are web addresses.
bool IsWebAddress(const std::wstring& url) {
  const std::string narrow = FuntionImpl::WideToAnsi(url);
  return textparse::StartsWithNoCase(narrow, "http://") || textparse::StartsWithNoCase(narrow, "https://");
}

}  // namespace

void InstallUIMainWnd::Notify(TNotifyUI& msg) {
  // Each message still reaches WindowImplBase::Notify at the end, whichever branch handled it.
  if (msg.sType == L"link") OnLink(msg);
  else if (msg.sType == L"itemselect") OnLanguageSelected(msg);
  else if (msg.sType == L"selectchanged") OnSelectChanged(msg);
  else if (msg.sType == L"textchanged" && msg.pSender == m_pPathEdit && m_pPathEdit) {
    // The edit's text is copied under m_pathMutex so that other threads can read the path from the
    // mirror instead of touching the control.
    std::lock_guard<std::mutex> lock(m_pathMutex);
    m_strPathMirror = m_pPathEdit->GetText();
  }
  WindowImplBase::Notify(msg);
}

void InstallUIMainWnd::OnSelectChanged(TNotifyUI& msg) {
  // The licence box gates the install button: while it is unticked the button stays disabled.
  if (msg.pSender && msg.pSender == m_pLicenseCheck) {
    auto* box = kitcast<COptionUI>(m_pLicenseCheck, L"Option");
    if (m_pInstallBtn && box) m_pInstallBtn->SetEnabled(box->IsSelected());
    return;
  }
  auto* dot = kitcast<COptionUI>(msg.pSender, L"Option");
  // Only the banner's dot options, in group "image_play_option", reach the banner. Other option
  // controls stop here.
  if (!dot || dot->GetGroup() != L"image_play_option" || !m_banner) return;
  // A dot clicked while the banner is still animating is ignored, so a slide change never starts
  // in the middle of another.
  if (CAnimaEx* anima = m_banner->GetAnima(); anima && anima->IsAnimating()) return;
  m_banner->OnSelectChanged(msg);
}

void InstallUIMainWnd::OnLink(TNotifyUI& msg) {
  if (msg.pSender && msg.pSender == m_pLicenseLink) {
    const std::string code = language::ServiceCode(m_language.load());
    // wParam picks the document: 0 gives the privacy page and 1 gives the licence page. Any other
    // value gives an empty URL, so nothing is opened.
    const std::wstring url = msg.wParam == 0 ? m_config->getPrivacyUrl(code)
                             : msg.wParam == 1 ? m_config->getLicenseUrl(code)
                                               : std::wstring();
    if (!url.empty() && IsWebAddress(url)) m_services.shellOpen(url);
    return;
  }
  if (msg.pSender && msg.pSender == m_pFailAdvice) {
    // The click is reported before the URL is known, so it is logged even when no address is
    // found.
    telemetry::LogEvent(names::kDownload, names::kClickInstallLink, RetryLabel(), false);
    std::wstring url = AdviceUrl();
    if (url.empty()) return;
    const std::wstring file = platform::ProgramPath().filename().wstring();
    // The tag is the part of the program's file name after the last underscore, with the extension
    // dropped. For example, "setup_x1.exe" gives underscore 5, dot 8 and tag "x1", so the URL
    // gains "?rnclid=x1&package=setup_x1.exe". A name without an underscore leaves the URL
    // unchanged.
    const std::size_t underscore = file.rfind(L'_');
    if (underscore != std::wstring::npos) {
      const std::size_t dot = file.rfind(L'.');
      const std::wstring tag =
          dot != std::wstring::npos && dot > underscore ? file.substr(underscore + 1, dot - underscore - 1)
                                                        : file.substr(underscore + 1);
      url += L"?rnclid=" + tag + L"&package=" + file;
    }
    LOG(INFO) << " Open Advice Url: " << FuntionImpl::WideToAnsi(url);
    if (IsWebAddress(url)) m_services.shellOpen(url);
  }
}

std::wstring InstallUIMainWnd::AdviceUrl() const {
  // The URL the download actually used wins. Failing that, the configured remote paths are
  // searched.
  std::wstring url = m_shared.urlUsed();
  if (!url.empty()) return url;
  const int type = m_config->Downloader_type;
  for (const std::wstring& path : m_config->m_vecRemotePath) {
    const bool cdn = textparse::IsCdnAddress(path);
    // Types 1 and 3 take the first path that is not a CDN address, and type 2 takes the first CDN
    // address. Any other type, or no match, returns an empty string, and OnLink then opens
    // nothing.
    if (((type == 1 || type == 3) && !cdn) || (type == 2 && cdn)) return path;
  }
  return {};
}

void InstallUIMainWnd::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring& name = msg.pSender->GetName();
  // Buttons are matched by name. The settings control is the only one matched by pointer, which is
  // why it is checked last.
  if (name == L"closebtn" || name == L"install_closebtn" || name == L"cancel_btn") RequestClose();
  else if (name == L"minbtn" || name == L"install_minbtn") Minimize();
  else if (name == L"install_btn") OnInstallClick();
  else if (name == L"finish_btn") Close(0);
  else if (name == L"browser_btn") BrowseFolder();
  else if (name == L"retry_btn") OnRetryClick();
  else if (name == L"start_app") OnStartAppClick();
  else if (msg.pSender == m_pInstallSetting) OnSettingToggle();
}

void InstallUIMainWnd::OnInstallClick() {
  LOG(INFO) << " Click install button";
  telemetry::LogEvent(names::kDownload, names::kDownStart, "", false);
  FlowStep(names::kDownloadingFunc, 0, names::kCoreFuncStart);
  FlowStep(names::kDownloadingFunc, 1, names::kStepDownStart);
  // The start date and hour are sent once per window, so a retry through StartInstall does not
  // send them again.
  if (!m_bStartTimeSent) {
    m_bStartTimeSent = true;
    const std::string time = FuntionImpl::GetUtc8TimeString();
    // The date is taken as the first ten characters and the hour as the two characters from index
    // 11. The size check keeps a short string from making substr throw.
    telemetry::LogEvent(names::kDownload, names::kStartTimeDate, time.substr(0, 10).c_str(), false);
    telemetry::LogEvent(names::kDownload, names::kStartTimeHour, time.size() >= 13 ? time.substr(11, 2).c_str() : "",
                        false);
  }
  telemetry::LogEvent(names::kOther, names::kSetLanguage, telemetry::LanguageName(m_language.load()), false);
  // A path change is reported only when the edit no longer holds the default folder set in
  // InitWindow.
  if (m_pPathEdit && m_pPathEdit->GetText() != m_strDefaultFolder)
    telemetry::LogEvent(names::kOther, names::kSetPath, "", false);
  StartInstall();
}

void InstallUIMainWnd::OnRetryClick() {
  LOG(INFO) << " User click try again button to retry";
  telemetry::LogEvent(names::kDownload, names::kClickTryAgain, RetryLabel(), false);
  FlowStep(names::kDownloadingFunc, 0, names::kCoreFuncStart);
  // userRetry is set before StartInstall, so RetryLabel reports every later event in this attempt
  // as a retry.
  m_shared.userRetry = true;
  SetProgress(0);
  // For a toolkit package where the companion search found nothing, that search runs again before
  // the retry.
  if (m_shared.isToolkit && m_companions.installDirCount() == 0 && m_companions.recordCount() == 0)
    StartThread(kSlotCompanions, [this] { m_services.companions(*this); });
  StartInstall();
}

void InstallUIMainWnd::OnStartAppClick() {
  const std::wstring folder = GetInstallPath();
  // The product is launched directly only when the extra download URL ends in an exe. Otherwise
  // the downloaded package is shown in its folder.
  if (FuntionImpl::EndsWithExe(m_config->Extra_download_url)) {
    // Gif_duration is set to zero when the framework check window will appear. The launch event's
    // flag then records that case.
    if (FuntionImpl::WillShowNetFrameCheck(folder)) m_config->Gif_duration = 0;
    telemetry::LogEvent(names::kDownload, names::kProgramLaunch, "", m_config->Gif_duration == 0);
    FlowStep(names::kStarting, 0, names::kCoreFuncStart);
    FlowStep(names::kStarting, 1, names::kStepProgramLaunch);
    RunStartApp();
    return;
  }
  const std::wstring package =
      (std::filesystem::path(m_strWorkDir) / GetPackageName(GetPaintManager(), m_config->Software_version)).wstring();
  m_services.showSelected(package);
}

}  // namespace app

/*
 * Keeps the main window's class name behind a mutex, and builds the default WindowServices: the
 * table of callables through which the window reaches workers, the content service, message boxes,
 * process start, the shell, the folder dialog and user logging. Each default forwards to one
 * helper, platform or library call, except the install worker, which does nothing and returns 0.
 * Callers hold the table by value and call its members.
 */
#include <filesystem>
#include <mutex>

#include "app/window/install_ui_main_wnd.h"
#include "kit/folder_dialog.h"
#include "platform/process.h"
#include "services/cbs_fetch.h"
#include "services/companion_list.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/process_launch.h"
#include "system/text_helpers.h"
#include "ui/message_box_wnd.h"

namespace app {

namespace {
std::mutex g_classNameMutex;  // guards g_className: set by the entry, read by the window
std::wstring g_className;
}  // namespace

void SetMainWindowClassName(std::wstring name) {
  std::lock_guard<std::mutex> lock(g_classNameMutex);
  g_className = std::move(name);
}

std::wstring MainWindowClassName() {
  std::lock_guard<std::mutex> lock(g_classNameMutex);
  // Returns a copy, so the caller holds nothing that a later SetMainWindowClassName could change
  // under it.
  return g_className;
}

WindowServices WindowServices::Defaults() {
  WindowServices s;
  s.installWorker = [](IInstallWindow&) { return 0; };
  s.infoQuery = [](InstallUIMainWnd& window) { return window.AsyncGetCbsInfoThreadFunc(); };
  s.companions = [](services::IServiceHost& host) { return services::GetSubProgramInfoThreadFunc(host); };
  s.privacy = [](services::IServiceHost& host) { return services::GetCbsPrivacy(host); };
  s.banners = [](services::IServiceHost& host) { return services::GetCbsBanner(host); };
  // The second argument is true exactly when an owner window is given.
  s.showBox = [](EnumMsgType type, CWindowWnd* owner, EnumLanguage language) {
    return ::ShowMessageBox(type, owner != nullptr, owner, language);
  };
  // Caption and text go only to the log, narrowed to ANSI.
  s.systemBox = [](const std::wstring& caption, const std::wstring& text) {
    // No system box on this side of the platform layer: the kit's own box stands in.
    LOG(INFO) << FuntionImpl::WideToAnsi(caption) << ": " << FuntionImpl::WideToAnsi(text);
  };
  // The strings are taken by value and moved on; the result passes through unchanged, and
  // RunStartApp treats -1 as failure.
  s.startProduct = [](std::wstring main, int mode, std::wstring second) {
    return FuntionImpl::StartTargetMainExe(std::move(main), mode, std::move(second));
  };
  s.shellOpen = [](const std::wstring& target) { return platform::OpenWithShell(target); };
  // On Windows explorer is asked to select the file, success meaning StartProcess returned 0;
  // elsewhere the file's parent folder is opened instead.
  s.showSelected = [](const std::wstring& file) {
#if defined(_WIN32)
    return platform::StartProcess(L"explorer.exe /select, " + file, {}) == 0;
#else
    return platform::OpenWithShell(std::filesystem::path(file).parent_path().wstring());
#endif
  };
  s.isAutoRun = [] { return FuntionImpl::IsAutoRun(); };
  // Every outcome other than Chosen gives no folder, which makes BrowseFolder return -1.
  s.chooseFolder = [](CWindowWnd* owner) -> std::optional<std::wstring> {
    const platform::FolderChoice choice = BrowseFolderDialog(owner, L"", L"");
    if (choice.outcome != platform::FolderDialogOutcome::Chosen) return std::nullopt;
    return choice.folder;
  };
  s.funnel = [](const FunnelStep& f) {
    CSingleUserLog::GetInstance().AddUserLog_funnel(f.eventType, f.coreFunc, f.step, f.category, f.action, f.label,
                                                    f.wait, f.toolkit);
  };
  // Passes the record's ids and names, the toolkit flag, the work folder and the window itself to
  // the user-log singleton.
  s.baseInfo = [](InstallUIMainWnd& window) {
    const CConfigure& c = window.Configure();
    CSingleUserLog::GetInstance().SetBaseInfo(c.Downloader_id, c.Site_id, c.Language_id,
                                              FuntionImpl::WideToAnsi(c.Software_name),
                                              FuntionImpl::WideToAnsi(c.Extra_download_url), window.IsToolkit(),
                                              window.WorkDir(), c.MainPid, &window);
  };
  return s;
}

}  // namespace app

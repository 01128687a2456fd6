// The window as host of the service threads, the install checks and the worker. Calls from other
// threads reach the window only through its queue.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/window/install_ui_main_wnd.h"
#include "kit/control.h"
#include "kit/image_cache.h"
#include "platform/folders.h"
#include "system/text_helpers.h"

namespace app {

bool InstallUIMainWnd::OnWindowThread(const std::function<void()>& action) {
  const UiWindowHandle handle = m_hWindow.load();
  // With no window yet, or when already on the window thread, the action runs inline. Posting and
  // waiting on the window's own thread would never finish.
  if (handle == 0 || CMessageLoop::IsWindowThread(handle)) {
    action();
    return true;
  }
  struct Done {
    std::mutex mutex;  // guards finished
    std::condition_variable cv;
    bool finished = false;
  };
  // The shared state outlives this call, so a task that runs after the wait gave up still writes
  // to valid memory.
  auto done = std::make_shared<Done>();
  if (!CMessageLoop::PostTask(handle, [action, done] {
        action();
        std::lock_guard<std::mutex> lock(done->mutex);
        done->finished = true;
        done->cv.notify_all();
      }))
    return false;
  std::unique_lock<std::mutex> lock(done->mutex);
  // A window that goes away first never runs the task.
  auto alive = m_alive;
  // The wait runs in 200 ms slices. Each slice checks that the window is still alive and still
  // accepts posted tasks, so a closed window returns false rather than blocking forever.
  while (!done->cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return done->finished; }))
    if (!alive->load() || !CMessageLoop::PostTask(handle, [] {})) return false;
  return true;
}

int InstallUIMainWnd::ShowBox(EnumMsgType type, bool withOwner) {
  return m_services.showBox(type, withOwner ? this : nullptr, m_language.load());
}

int InstallUIMainWnd::ShowMessageBox(int msgType, bool withOwner) {
  int result = 0;
  // result stays 0 when the task could not run on the window thread.
  OnWindowThread([&] { result = ShowBox(static_cast<EnumMsgType>(msgType), withOwner); });
  return result;
}

int InstallUIMainWnd::ShowMessageBox(int type) { return ShowMessageBox(type, true); }

void InstallUIMainWnd::ShowSystemMessageBox(const std::wstring& caption, const std::wstring& text) {
  m_services.systemBox(caption, text);
}

void InstallUIMainWnd::SelectPage(const std::string& layout, int page) {
  // The page changes only when the named control exists and is a tab layout; otherwise the call
  // does nothing.
  OnWindowThread([&] {
    if (auto* tab = kitcast<CTabLayoutUI>(FindControl(FuntionImpl::AnsiToWide(layout)), L"TabLayout"))
      tab->SelectItem(page);
  });
}

void InstallUIMainWnd::PostWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const UiWindowHandle handle = m_hWindow.load();
  // These posting helpers do nothing before InitWindow stores the handle.
  if (handle != 0) CMessageLoop::PostMessage(handle, message, wParam, lParam);
}

void InstallUIMainWnd::SetWindowTimer(unsigned id, unsigned periodMs) {
  const UiWindowHandle handle = m_hWindow.load();
  // The timer is set inside a posted task, so SetTimer always runs on the window thread, even when
  // a worker asks for it.
  if (handle != 0) CMessageLoop::PostTask(handle, [this, id, periodMs] { SetTimer(id, periodMs); });
}

void InstallUIMainWnd::KillWindowTimer(unsigned id) {
  const UiWindowHandle handle = m_hWindow.load();
  if (handle != 0) CMessageLoop::PostTask(handle, [this, id] { KillTimer(id); });
}

void InstallUIMainWnd::CloseWindow() {
  const UiWindowHandle handle = m_hWindow.load();
  if (handle != 0) CMessageLoop::PostMessage(handle, kUiMsgClose, 0, 0);
}

std::wstring InstallUIMainWnd::InstallerPath() { return platform::ProgramPath().wstring(); }

bool InstallUIMainWnd::LoadBannerImage(const std::wstring& file) { return LoadSkinImage(file) != nullptr; }

std::wstring InstallUIMainWnd::ProcessName() const { return m_config->Process_name; }
std::wstring InstallUIMainWnd::SoftwareName() const { return m_config->Software_name; }
int InstallUIMainWnd::SoftwareId() const { return m_config->Software_id; }
std::int64_t InstallUIMainWnd::FileSize() const { return m_config->Filesize; }
bool InstallUIMainWnd::LoadedFromServer() const {
  // Both the load state and the load source must match; either value alone is not enough.
  return m_config->m_nLoadState == 2 && m_config->m_nLoadSource == 1;
}

std::string InstallUIMainWnd::ConfiguredProductVersionAnsi() const { return m_strConfiguredVersion; }

std::wstring InstallUIMainWnd::GetAnimaFontFace() { return std::wstring(AnimaCaptionFace(m_language.load())); }

std::optional<BannerRecord> InstallUIMainWnd::GetBanner(int number) {
  BannerRecord banner = m_config->getBanner(number);
  // A banner with neither a local image nor an image URL counts as absent.
  if (banner.imageFile.empty() && banner.imageUrl.empty()) return std::nullopt;
  return banner;
}

}  // namespace app

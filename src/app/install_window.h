// What the install worker needs of the installer window. The window implements it; tests implement
// it with a recorder. Every call may come from the worker's thread, so an implementation answers
// from values it keeps for that (never from the kit's controls) and reaches its controls only by
// posting itself a message.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "system/enum_language.h"

class CConfigure;

namespace FuntionImpl {
class InstallHost;
}
namespace services {
class CompanionLists;
}

namespace app {

// Messages the worker posts to the window (WM_USER + n).
inline constexpr unsigned WM_DOWNLOAD_FAILED = 2944;
inline constexpr unsigned WM_APP_DOWNLOADED = 2945;
inline constexpr unsigned WM_VERIFY_STARTED = 2946;
inline constexpr unsigned WM_INSTALL_STARTED = 2947;
inline constexpr unsigned WM_INSTALL_TIMEOUT = 2948;
inline constexpr unsigned WM_INSTALL_FINISHED = 2949;
inline constexpr unsigned WM_VERIFY_FAILED = 2950;
inline constexpr unsigned WM_NO_SPACE = 2951;
inline constexpr unsigned WM_DOWNLOAD_PROGRESS = 2952;
inline constexpr unsigned WM_START_PRODUCT = 2953;

// The window timer that creeps the progress while the worker fetches the product record.
inline constexpr unsigned kTimerConfigFetch = 2001;

// The fields the window and its worker share: each has one writer; atomics, and the address
// behind its own lock, so a reader never sees half a value.
struct InstallShared {
  std::atomic<bool> abandon{false};
  std::atomic<bool> userRetry{false};
  std::atomic<int> verifyDone{0};
  std::atomic<int> installDone{0};
  std::atomic<int> toolkitCount{0};
  std::atomic<std::uint64_t> packageTotalBytes{0};
  std::atomic<bool> isToolkit{false};

  std::wstring urlUsed() const {
    std::lock_guard<std::mutex> lock(m_urlMutex);
    return m_urlUsed;
  }
  void setUrlUsed(const std::wstring& url) {
    std::lock_guard<std::mutex> lock(m_urlMutex);
    m_urlUsed = url;
  }

 private:
  mutable std::mutex m_urlMutex;
  std::wstring m_urlUsed;
};

class IInstallWindow {
 public:
  virtual ~IInstallWindow() = default;

  // The product record the window owns; its refresh runs on the worker's thread.
  virtual CConfigure& Configure() = 0;
  // Reloads the record from the skin's configuration (the fallback when the server fails).
  virtual int LoadConfigFile() = 0;
  virtual InstallShared& Shared() = 0;
  virtual services::CompanionLists& Companions() = 0;
  // The install target checks' view of the window (free space, install folder, boxes).
  virtual FuntionImpl::InstallHost& Host() = 0;

  // The text of a label of the window's layout as the skin ships it; nothing when there is none.
  virtual std::optional<std::wstring> LayoutLabelText(const std::string& name) const = 0;
  virtual std::wstring WorkDir() const = 0;
  // The install folder as GetInstallPath forms it from the path field.
  virtual std::wstring GetInstallPath() const = 0;
  virtual EnumLanguage CurrentLanguage() const = 0;

  virtual void PostWindowMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) = 0;
  virtual void SetWindowTimer(unsigned id, unsigned periodMs) = 0;
  virtual void KillWindowTimer(unsigned id) = 0;
  // A plain system box owned by the window; returns when it is dismissed.
  virtual void ShowSystemMessageBox(const std::wstring& caption, const std::wstring& text) = 0;
  // The kit's close with result 0 (posts WM_CLOSE).
  virtual void CloseWindow() = 0;
};

}  // namespace app

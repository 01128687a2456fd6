// Find-window-by-class across processes: a top-level window of the class, a visible one from a
// Win32 window system or a hidden one that a listener keeps for a headless window.
#include "platform/win32/window_class_win32.h"

#include <functional>
#include <future>
#include <thread>

#include "platform/window_backend.h"

namespace platform {
namespace {

constexpr std::size_t kMaxClassName = 200;

// The listener's window and its thread: the window lives on that thread; other threads only post
// to it.
class Win32ClassListener final : public ClassListener {
 public:
  Win32ClassListener(std::wstring name, std::function<void()> onActivate)
      : m_name(std::move(name)), m_onActivate(std::move(onActivate)) {}
  ~Win32ClassListener() override {
    if (m_thread.joinable()) {
      PostMessageW(m_window, WM_CLOSE, 0, 0);
      m_thread.join();
    }
  }
  bool Start() {
    std::promise<HWND> created;
    std::future<HWND> window = created.get_future();
    m_thread = std::thread([this, &created] { Run(created); });
    m_window = window.get();
    if (!m_window) {
      m_thread.join();
      return false;
    }
    return true;
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<Win32ClassListener*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == ActivationMessage() && self) {
      self->m_onActivate();
      return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  void Run(std::promise<HWND>& created) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = m_name.c_str();
    // Another listener of this process may have registered the class already.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      created.set_value(nullptr);
      return;
    }
    // Top-level and hidden: FindWindow does not see message-only windows.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, m_name.c_str(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                wc.hInstance, this);
    created.set_value(hwnd);
    if (!hwnd) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  }

  std::wstring m_name;
  std::function<void()> m_onActivate;
  std::thread m_thread;
  HWND m_window = nullptr;
};

}  // namespace

std::wstring Win32ClassName(std::wstring_view className) {
  if (className.size() <= kMaxClassName) return std::wstring(className);
  // FNV-1a over the whole name keeps long names apart.
  unsigned long long hash = 1469598103934665603ull;
  for (wchar_t c : className) hash = (hash ^ static_cast<unsigned>(c)) * 1099511628211ull;
  wchar_t suffix[20];
  swprintf(suffix, 20, L"#%016llx", hash);
  return std::wstring(className.substr(0, kMaxClassName - 17)) + suffix;
}

UINT ActivationMessage() {
  static const UINT message = RegisterWindowMessageW(L"QmActivateWindowClass");
  return message;
}

bool FindWindowByClass(std::wstring_view className) {
  return !className.empty() && FindWindowW(Win32ClassName(className).c_str(), nullptr) != nullptr;
}

bool ActivateWindowByClass(std::wstring_view className) {
  if (className.empty()) return false;
  HWND hwnd = FindWindowW(Win32ClassName(className).c_str(), nullptr);
  if (!hwnd) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  // The owner may take the foreground itself when it handles the request.
  AllowSetForegroundWindow(pid);
  if (IsWindowVisible(hwnd)) {
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
  }
  return PostMessageW(hwnd, ActivationMessage(), 0, 0) != 0;
}

std::unique_ptr<ClassListener> ListenWindowClass(std::wstring_view className, std::function<void()> onActivate) {
  if (className.empty() || FindWindowByClass(className)) return nullptr;
  auto listener = std::make_unique<Win32ClassListener>(Win32ClassName(className), std::move(onActivate));
  if (!listener->Start()) return nullptr;
  return listener;
}

}  // namespace platform

// The start-up animation window: plays its frame loop while the installed product starts, then
// closes itself (after a pause when the start worked, after the error box when it did not).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/window.h"
#include "platform/waitable_thread.h"
#include "system/enum_language.h"

class MessageBoxWnd;

class CAlientWnd : public WindowImplBase {
 public:
  // The product start: StartTargetMainExe unless a test or a tool puts another in its place.
  using Launcher = std::function<int(std::wstring mainCommand, int startMode, std::wstring secondCommand)>;

  CAlientWnd(int directStart, std::wstring mainCommand, std::wstring version, std::wstring caption, int duration,
             EnumLanguage language, std::wstring secondCommand);
  ~CAlientWnd() override;

  // Before the window is created.
  void SetLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
  // Creates, centres and shows the window and runs it until it closes. The object deletes itself
  // when its window is gone; when Show returns it no longer exists (unless the thread's loop was
  // told to quit first, in which case it goes with its final message).
  void Show();

  std::wstring GetWindowClassName() const override { return L"CALIENTWND_UI_Frame"; }
  std::wstring GetSkinFile() override { return L"transWnd.xml"; }
  void InitWindow() override;
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

  // Window thread only: the start's result once the worker reported it.
  std::optional<int> LaunchResult() const { return m_launchResult; }
  // Window thread only: the error box while it is shown, else null.
  MessageBoxWnd* ErrorBox() const { return m_errorBox; }
  const std::wstring& VersionText() const { return m_version; }

  static constexpr std::uintptr_t kFrameTimer = 1000;
  static constexpr unsigned kFramePeriodMs = 50;
  static constexpr int kFrameCount = 21;

 protected:
  void OnFinalMessage() override;

 private:
  void NextFrame();
  void OnLaunched(int result);

  int m_directStart;
  std::wstring m_mainCommand;
  std::wstring m_version;
  std::wstring m_caption;
  int m_duration;
  EnumLanguage m_language;
  std::wstring m_secondCommand;
  Launcher m_launcher;

  CControlUI* m_foreImage = nullptr;
  std::optional<int> m_launchResult;
  MessageBoxWnd* m_errorBox = nullptr;
  bool* m_gone = nullptr;  // Show's flag, set when the object deletes itself
  // The worker shares nothing with the window: it gets copies and answers through the queue.
  platform::WaitableThread m_worker;
};

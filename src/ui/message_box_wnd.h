// The installer's one message box: layout, texts, buttons and results chosen by the message kind.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "kit/window.h"
#include "system/enum_language.h"
#include "ui/enum_msg_type.h"

class MessageBoxWnd : public WindowImplBase {
 public:
  // Without `isAutoRun` the box asks the settings file beside the program.
  MessageBoxWnd(EnumMsgType type, EnumLanguage language, std::function<bool()> isAutoRun = nullptr);

  // Shows the box modal to `owner` (may be null) and returns 1 for the first button, 2 for the
  // second button or a dismissal, 0 when it was closed by other means or could not be made.
  int ShowModal(CWindowWnd* owner);

  std::wstring GetWindowClassName() const override { return L"MESSAGEBOX_UI_Frame"; }
  std::wstring GetSkinFile() override;
  void InitWindow() override;
  void OnClick(TNotifyUI& msg) override;
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

  EnumMsgType GetType() const { return m_nType; }

  static constexpr std::uintptr_t kAutoRunTimer = 777;
  static constexpr unsigned kAutoRunPeriodMs = 1000;

 private:
  void LoadTexts();
  void OnFirstButton();
  void OnSecondButton();
  void OnCloseButton();
  void Finish(int result);
  void PostToOwner(unsigned message);
  // Runs on the owner's thread: the start-up animation window's worker shows boxes for a window
  // of another thread.
  void OnOwnerThread(const std::function<void(CWindowWnd&)>& action);
  void HideBoxAndOwner();

  CWindowWnd* m_pOwner = nullptr;
  UiWindowHandle m_hOwner = 0;
  CControlUI* m_pMinBtn = nullptr;
  CControlUI* m_pCloseBtn = nullptr;
  CControlUI* m_pBtnYes = nullptr;
  CControlUI* m_pBtnNo = nullptr;
  CControlUI* m_pIcon = nullptr;
  CControlUI* m_pDescribe = nullptr;
  CControlUI* m_pQuestion = nullptr;
  const EnumMsgType m_nType;
  const EnumLanguage m_nLanguage;
  std::function<bool()> m_isAutoRun;
};

// The installer window's wrapper: logs the request and shows a box in the language, modal to
// `owner` when `modal` is set and to no window otherwise.
int ShowMessageBox(EnumMsgType type, bool modal, CWindowWnd* owner, EnumLanguage language,
                   std::function<bool()> isAutoRun = nullptr);

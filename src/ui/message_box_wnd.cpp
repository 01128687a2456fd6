/*
 * Shows the installer's message box: the type picks the layout, the language keys of the texts and
 * whether the second button shows, and each button closes the box with 1 or 2 after posting
 * package deletion or a close to the owner where the type calls for it. The owner may run on
 * another thread, so actions on it go through its queue unless the box runs on the owner's thread.
 * A one-button box presses its first button itself on a timer when auto-run is on.
 */
#include "ui/message_box_wnd.h"

#include <optional>
#include <utility>

#include "kit/language_file.h"
#include "system/local_settings.h"
#include "system/logging.h"

// The logger brings windows.h after the kit's headers; its PostMessage macro would rename the
// kit's function here.
#ifdef PostMessage
#undef PostMessage
#endif

namespace {

// Language keys of the four text slots; null leaves the slot empty.
struct MsgTexts {
  const wchar_t* describe;
  const wchar_t* question;
  const wchar_t* firstButton;
  const wchar_t* secondButton;
  // When false, btn_no is hidden.
  bool secondButtonShown;
};

MsgTexts TextsOf(EnumMsgType type) {
  switch (type) {
    case MsgReplace:
      return {L"ReplaceDesText", L"ReplaceQueText", L"ReplaceText", L"CancelText", true};
    case MsgCancel:
      return {L"CancelDesText", L"CancelQueText", L"ContinueText", L"CancelText", true};
    case MsgAppExist:
      return {L"AppExistDesText", L"AppExistQueText", L"OkButtonText", L"NoText", false};
    case MsgPathError:
      return {L"PathErrorDesText", nullptr, L"OkButtonText", nullptr, false};
    case MsgInstallTimeout:
      return {L"InstallRunTimeOutDesText", L"InstallRunTimeOutQueText", L"ConfirmText", L"CancelText", false};
    case MsgMd5Fail:
      return {L"MD5FailDesText", L"MD5FailQueText", L"ConfirmText", L"CancelText", false};
    case MsgUrlFail:
      return {L"UrlFailDexText", L"UrlFailQueText", L"ConfirmText", L"CancelText", false};
    case MsgInternetFail:
      return {L"InternetFailDesText", L"InternetFailQueText", L"ConfirmText", L"CancelText", false};
    case MsgInternetTimeout:
      return {L"InternetTimeoutDesText", L"InternetTimeoutQueText", L"ConfirmText", L"CancelText", false};
    case MsgNoEnoughSpace:
      return {L"NoEnoughSpaceDesText", nullptr, L"OkButtonText", nullptr, false};
    case MsgClickShortcut:
      return {L"ClickShortcutToLaunchText", nullptr, L"ConfirmText", nullptr, false};
    case MsgNotSupportCountry:
      return {L"NotSupportCountryText", nullptr, L"ConfirmText", nullptr, false};
    default:  // the quiet-close state, the spare kind and unknown values carry no texts
      return {nullptr, nullptr, nullptr, nullptr, true};
  }
}

// Every button of these kinds, the close button included, posts WM_DELETE_PACKAGE.
bool DeletesPackage(EnumMsgType type) { return type == MsgInstallTimeout || type == MsgMd5Fail; }
// The second button of these kinds also closes the owner window.
bool IsDownloadFailure(EnumMsgType type) {
  return type == MsgUrlFail || type == MsgInternetFail || type == MsgInternetTimeout;
}

void SetTextOf(CControlUI* control, std::wstring text) {
  if (control) control->SetText(std::move(text));
}

}  // namespace

MessageBoxWnd::MessageBoxWnd(EnumMsgType type, EnumLanguage language, std::function<bool()> isAutoRun)
    : m_nType(type), m_nLanguage(language), m_isAutoRun(std::move(isAutoRun)) {
  // An empty function falls back to FuntionImpl::IsAutoRun, so m_isAutoRun can always be called.
  if (!m_isAutoRun) m_isAutoRun = FuntionImpl::IsAutoRun;
}

std::wstring MessageBoxWnd::GetSkinFile() { return std::wstring(MessageBoxLayoutFile(m_nType)); }

int MessageBoxWnd::ShowModal(CWindowWnd* owner) {
  m_pOwner = owner;
  m_hOwner = owner ? owner->GetHWND() : 0;
  // The kit ties a window to its owner only on one thread; a box for another thread's window
  // stands alone and reaches its owner through that window's queue.
  const bool sameThread = m_hOwner != 0 && CMessageLoop::IsWindowThread(m_hOwner);
  // Returns 0 when the window cannot be made; otherwise the result is the value given to Close,
  // which Finish sets to 1 or 2.
  if (!Create(sameThread ? owner : nullptr, L"MSGUIDemo", 0, 0, 452, 190)) return 0;
  // The owner is restored on its own thread before the box is centred and shown.
  if (m_pOwner) OnOwnerThread([](CWindowWnd& w) { w.Restore(); });
  CenterWindow();
  return WindowImplBase::ShowModal();
}

void MessageBoxWnd::InitWindow() {
  LOG(INFO) << " Error Msg Box Tip: " << static_cast<int>(m_nType);
  m_pCloseBtn = FindControl(L"closebtn");
  m_pMinBtn = FindControl(L"minbtn");
  m_pBtnYes = FindControl(L"btn_yes");
  m_pBtnNo = FindControl(L"btn_no");
  m_pDescribe = FindControl(L"msg_describe");
  m_pQuestion = FindControl(L"msg_question");
  m_pIcon = FindControl(L"iconimage");
  // MsgNetFramework keeps the texts of its own layout.
  if (m_nType != MsgNetFramework) LoadTexts();

  // Checked after LoadTexts, which may hide btn_no, so types without a second button count as
  // one-button.
  const bool oneButton = !m_pBtnNo || !m_pBtnNo->IsVisible();
  if (oneButton && m_isAutoRun()) SetTimer(kAutoRunTimer, kAutoRunPeriodMs);
}

void MessageBoxWnd::LoadTexts() {
  const LanguageInfo* info = language::Find(m_nLanguage);
  const std::optional<LanguageTexts> texts =
      info ? LoadLanguageFile(std::wstring(L"language\\") + info->file) : std::nullopt;
  if (!texts) return;  // the layout's own texts stay

  const MsgTexts keys = TextsOf(m_nType);
  auto textOf = [&](const wchar_t* key) -> std::wstring {
    if (!key || !texts->messagePage) return {};
    return FindLanguageText(*texts->messagePage, key).value_or(L"");
  };
  if (m_nType == MsgCancel && m_pIcon) m_pIcon->SetVisible(false);
  if (m_nType == MsgNotSupportCountry && m_pIcon) m_pIcon->SetBkImage(L"skin\\message_exclamation.png");
  if (!keys.secondButtonShown && m_pBtnNo) m_pBtnNo->SetVisible(false);

  // A null key or a missing message page yields an empty text, so that slot's layout text is
  // cleared rather than kept.
  SetTextOf(m_pBtnYes, textOf(keys.firstButton));
  SetTextOf(m_pBtnNo, textOf(keys.secondButton));
  SetTextOf(m_pDescribe, textOf(keys.describe));
  SetTextOf(m_pQuestion, textOf(keys.question));
}

void MessageBoxWnd::OnClick(TNotifyUI& msg) {
  const std::wstring& name = msg.pSender->GetName();
  if (name == L"closebtn") OnCloseButton();
  else if (name == L"btn_yes") OnFirstButton();
  else if (name == L"btn_no") OnSecondButton();
  else if (name == L"minbtn") Minimize();
}

void MessageBoxWnd::OnCloseButton() {
  if (DeletesPackage(m_nType)) PostToOwner(WM_DELETE_PACKAGE);
  // Closing the cancel box answers 1, like its first button; every other type answers 2.
  Finish(m_nType == MsgCancel ? 1 : 2);
}

void MessageBoxWnd::OnFirstButton() {
  if (DeletesPackage(m_nType)) PostToOwner(WM_DELETE_PACKAGE);
  // The quiet-close state hides the owner too before answering 1.
  if (m_nType == MsgQuietClose) HideBoxAndOwner();
  Finish(1);
}

void MessageBoxWnd::OnSecondButton() {
  if (DeletesPackage(m_nType)) {
    PostToOwner(WM_DELETE_PACKAGE);
    // For these kinds both buttons answer 1.
    Finish(1);
  } else if (IsDownloadFailure(m_nType)) {
    PostToOwner(kUiMsgClose);
    Finish(2);
  } else {
    // The second button of the cancel box hides the box and the owner.
    if (m_nType == MsgCancel) HideBoxAndOwner();
    Finish(2);
  }
}

void MessageBoxWnd::Finish(int result) {
  // A tick already due must not confirm a box the user has just answered.
  KillTimer(kAutoRunTimer);
  Close(result);
}

void MessageBoxWnd::PostToOwner(unsigned message) {
  // A box shown without an owner posts nothing.
  if (m_hOwner) PostMessage(m_hOwner, message, 0, 0);
}

void MessageBoxWnd::OnOwnerThread(const std::function<void(CWindowWnd&)>& action) {
  if (!m_pOwner) return;
  if (CMessageLoop::IsWindowThread(m_hOwner)) {
    action(*m_pOwner);
    return;
  }
  CWindowWnd* owner = m_pOwner;
  // The task holds copies of the owner pointer and of the action, so the owner window must still
  // exist when its thread runs the task.
  CMessageLoop::PostTask(m_hOwner, [owner, action] { action(*owner); });
}

void MessageBoxWnd::HideBoxAndOwner() {
  // The box hides at once on its own thread; the owner hides when its thread gets to the request.
  ShowWindow(false);
  OnOwnerThread([](CWindowWnd& w) { w.ShowWindow(false); });
}

std::intptr_t MessageBoxWnd::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == kUiMsgTimer && wParam == kAutoRunTimer) {
    // The timer is killed first so the box presses its first button only once.
    KillTimer(kAutoRunTimer);
    OnFirstButton();
    return 0;
  }
  return WindowImplBase::HandleMessage(message, wParam, lParam);
}

int ShowMessageBox(EnumMsgType type, bool modal, CWindowWnd* owner, EnumLanguage language,
                   std::function<bool()> isAutoRun) {
  LOG(INFO) << " ShowMsgBox: " << static_cast<int>(type);
  MessageBoxWnd box(type, language, std::move(isAutoRun));
  // A non-modal call shows the box with no owner, so it neither ties to nor posts to any window;
  // the call still waits in the box's modal loop, since the box lives on this stack.
  return box.ShowModal(modal ? owner : nullptr);
}

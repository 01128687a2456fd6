// Language, the settings panel, the install folder and the window's height.
#include <filesystem>

#include "app/window/install_ui_main_wnd.h"
#include "kit/combo.h"
#include "kit/control.h"
#include "platform/drives.h"
#include "platform/system_info.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace app {

namespace {
// The platform's preferred path separator, appended when the product folder is added to a chosen
// or mirrored path.
constexpr wchar_t kSeparator = std::filesystem::path::preferred_separator;
}  // namespace

void InstallUIMainWnd::ApplyLanguage(EnumLanguage language) {
  m_languageState.ApplyLanguage(GetPaintManager(), language);
  m_language = language;
}

// The user's default UI language is mapped to an EnumLanguage; SelectLanguageItem may replace it
// with the first combo item's language when no item matches, so the language applied is the one
// the combo shows. The window then takes its compact height.
void InstallUIMainWnd::DetectUILanguage() {
  EnumLanguage language = language::FromWindowsLanguageId(platform::UserDefaultUILanguage());
  SelectLanguageItem(language);
  ApplyLanguage(language);
  ResizeWindow(true, true);
}

// Scans from the last item down and selects the first match it finds, so with duplicate codes the
// later item wins. With an empty combo the loop never runs, and the fallback picks item 0.
void InstallUIMainWnd::SelectLanguageItem(EnumLanguage& language) {
  if (!m_pLanguageCombo) return;
  for (std::size_t i = m_pLanguageCombo->GetCount(); i-- > 0;) {
    CControlUI* item = m_pLanguageCombo->GetItemAt(i);
    EnumLanguage code;
    if (item && language::FromServiceCode(item->GetUserData(), code) && code == language) {
      m_pLanguageCombo->SelectItem(static_cast<int>(i), false);
      return;
    }
  }
  // No item matched: item 0 is selected, and `language` becomes its code when that item's user
  // data parses; otherwise the caller's value is kept.
  m_pLanguageCombo->SelectItem(0, false);
  if (CControlUI* first = m_pLanguageCombo->GetItemAt(0)) {
    EnumLanguage code = LANGUAGE_ENGLISH;
    if (language::FromServiceCode(first->GetUserData(), code)) language = code;
  }
}

void InstallUIMainWnd::OnLanguageSelected(TNotifyUI& msg) {
  if (msg.pSender != m_pLanguageCombo || !m_pLanguageCombo) return;
  // GetCurSel can be -1 with nothing selected; std::max turns that into item 0.
  CControlUI* item = m_pLanguageCombo->GetItemAt(static_cast<std::size_t>(std::max(0, m_pLanguageCombo->GetCurSel())));
  // English is the value applied when there is no item to read.
  EnumLanguage language = LANGUAGE_ENGLISH;
  if (item) language::FromServiceCode(item->GetUserData(), language);
  ApplyLanguage(language);
}

void InstallUIMainWnd::ResizeWindow(bool compact, bool shrink) {
  const UiRect rect = GetWindowRect();
  // Only compact and shrink together give the short height: with m_nFullHeight 600 that is 400,
  // and every other pair gives 600. The current width is kept.
  const int height = compact && shrink ? m_nFullHeight - 200 : m_nFullHeight;
  ResizeClient(rect.Width(), height);
  GetPaintManager().SetClientSize({rect.Width(), height});
}

// Three states: shown on page 1 shrinks to compact and hides; shown on another page switches to
// page 1 at full height and stays shown; hidden selects page 1, grows to full height and becomes
// shown.
void InstallUIMainWnd::OnSettingToggle() {
  if (!m_pSetLayout) return;
  if (m_bSettingsShown && m_pSetLayout->GetCurSel() == 1) {
    ResizeWindow(true, true);
    m_bSettingsShown = false;
  } else if (m_bSettingsShown) {
    ResizeWindow(false, true);
    m_pSetLayout->SelectItem(1);
  } else {
    m_pSetLayout->SelectItem(1);
    ResizeWindow(false, true);
    m_bSettingsShown = true;
  }
  // The system's accent effect is left out: it has no counterpart in the kit.
}

// The mirror takes the edit's own text back, so it holds what the control holds; other threads
// read the mirror through GetInstallPath under m_pathMutex instead of the control.
void InstallUIMainWnd::SetPathText(const std::wstring& text) {
  if (m_pPathEdit) m_pPathEdit->SetText(text);
  std::lock_guard<std::mutex> lock(m_pathMutex);
  m_strPathMirror = m_pPathEdit ? m_pPathEdit->GetText() : text;
}

void InstallUIMainWnd::SetInstallPath(const std::wstring& folder) {
  // The folder is captured by value so it outlives the caller; the control is only touched on the
  // window thread.
  OnWindowThread([this, folder] { SetPathText(folder); });
}

// Reads the mirror under the lock, then appends the separator and product name unless that name
// already appears anywhere in the path. With product "Prod", "C:\Apps" becomes "C:\Apps\Prod".
std::wstring InstallUIMainWnd::GetInstallPath() const {
  std::wstring path;
  {
    std::lock_guard<std::mutex> lock(m_pathMutex);
    path = m_strPathMirror;
  }
#if defined(_WIN32)
  path = FuntionImpl::ReplaceAll(path, L"/", L"\\");
#endif
  if (path.find(m_strProductName) == std::wstring::npos) {
    path += kSeparator;
    path += m_strProductName;
  }
  return path;
}

bool InstallUIMainWnd::ShowFreeSpace(const std::wstring& folder) {
  const std::optional<std::uint64_t> free = platform::FreeBytesForCaller(folder);
  if (free && m_pSpaceFree) {
    // Bytes become GiB: 5368709120 bytes gives 5.0.
    m_languageState.SetFreeSpaceGb(static_cast<float>(*free / 1024.0 / 1024.0 / 1024.0));
    if (auto text = m_languageState.FormatFreeSpace()) m_pSpaceFree->SetText(*text);
  }
  if (CControlUI* size = GetPaintManager().FindControl(L"ProductSize"); size && m_pSpaceNeed) {
    // The need format holds the size text in place of its one %s.
    std::wstring text = m_languageState.GetSpaceNeedText();
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, size->GetText());
    m_pSpaceNeed->SetText(text);
  }
  // The result reports only whether the free-space query succeeded, whether or not the controls
  // exist.
  return free.has_value();
}

// -1 when the dialog yields no folder, else 0. Free space is shown for the chosen folder before
// the product folder is appended; a separator is added only when the text does not end in one, so
// "D:\Tools" becomes "D:\Tools\Quillmark".
int InstallUIMainWnd::BrowseFolder() {
  std::optional<std::wstring> chosen = m_services.chooseFolder(this);
  if (!chosen) return -1;
  std::wstring text = *chosen;
  ShowFreeSpace(text);
  if (text.find(L"Quillmark") == std::wstring::npos) {
    if (text.empty() || text.back() != kSeparator) text += kSeparator;
    text += L"Quillmark";
  }
  SetPathText(text);
  return 0;
}

}  // namespace app

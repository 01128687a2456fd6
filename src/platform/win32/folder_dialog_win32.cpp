// The shell's folder browser: new style, with an edit box, file-system folders only.
#include "platform/folder_dialog.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {
namespace {

// Browse callback. Once the dialog is initialized, it selects the start folder passed through
// lParam, where 0 means there is no start folder.
int CALLBACK OpenAt(HWND window, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

}  // namespace

FolderChoice ChooseFolder(std::wstring_view title, std::wstring_view start) {
  // COM is uninitialized at the end only if this call succeeded, which keeps the thread's COM init
  // count balanced.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring heading(title), folder(start);
  BROWSEINFOW info = {};
  info.hwndOwner = GetForegroundWindow();
  info.lpszTitle = heading.c_str();
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_RETURNONLYFSDIRS;
  info.lpfn = OpenAt;
  info.lParam = folder.empty() ? 0 : reinterpret_cast<LPARAM>(folder.c_str());
  FolderChoice choice{FolderDialogOutcome::Cancelled, {}};
  // Cancelling returns null and leaves the result as Cancelled. A chosen item with no file-system
  // path also stays Cancelled.
  if (PIDLIST_ABSOLUTE list = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(list, path)) choice = {FolderDialogOutcome::Chosen, path};
    CoTaskMemFree(list);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return choice;
}

}  // namespace platform

// The system's dialog for choosing a folder. It blocks the calling thread until the user is done.
#pragma once
#include <string>
#include <string_view>

namespace platform {

enum class FolderDialogOutcome {
  Chosen,
  Cancelled,
  Unavailable,  // the system has no folder dialog (Linux without zenity)
};

struct FolderChoice {
  FolderDialogOutcome outcome = FolderDialogOutcome::Unavailable;
  std::wstring folder;  // when chosen
};

// `title` heads the dialog; `start` (may be empty) is the folder it opens in.
FolderChoice ChooseFolder(std::wstring_view title, std::wstring_view start);

}  // namespace platform

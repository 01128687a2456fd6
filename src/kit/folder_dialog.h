// The folder dialog over a window: the window stays painted and disabled while the user chooses.
#pragma once
#include <string_view>

#include "platform/folder_dialog.h"

class CWindowWnd;

// Without an owner the calling thread simply waits for the dialog.
platform::FolderChoice BrowseFolderDialog(CWindowWnd* owner, std::wstring_view title, std::wstring_view start);

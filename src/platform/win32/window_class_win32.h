// What the Win32 windows and the class listeners share: class names as Windows takes them and the
// message that asks a window to come to the front.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

// The name itself when Windows accepts it, else a stable shortened form (class names end at 256).
std::wstring Win32ClassName(std::wstring_view className);
// Posted by ActivateWindowByClass to the window found.
UINT ActivationMessage();

}  // namespace platform

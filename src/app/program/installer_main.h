// The installer program's start-up sequence, message loop and ordered shutdown.
#pragma once
#include <string>

namespace app {

// The whole command line "debug" (exactly) asks for the debug console.
bool IsDebugCommandLine(const std::wstring& commandLine);
// The whole run; returns the process's exit code.
int RunInstaller(const std::wstring& commandLine);

}  // namespace app

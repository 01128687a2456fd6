// Starting other programs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

// Starts the command line (program first, quoted as on Windows) with the working folder (empty:
// this process's own) and this process's environment and rights; does not wait. 0 when it started,
// otherwise the system's error code.
std::uint32_t StartProcess(std::wstring_view commandLine, const std::filesystem::path& workingDir);

// Starts the program of a quoted path through the desktop shell, detached, with the ordinary
// user's rights: on Windows "explorer.exe /e, " and the quoted path; elsewhere, when running as
// root for a user (SUDO_UID, PKEXEC_UID), as that user in that user's home. 0 when the shell took
// the request, otherwise the system's error code.
std::uint32_t ShellStart(std::wstring_view quotedPath);

// Opens an address or a file with the user's chosen program (xdg-open elsewhere). False when
// nothing could take it.
bool OpenWithShell(std::wstring_view target);

}  // namespace platform

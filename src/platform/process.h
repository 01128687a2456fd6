// Starting other programs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

// A program started to be waited for (an installer run by the installer). Dropping the object
// leaves the program running.
class ChildProcess {
 public:
  static constexpr unsigned kWaitForever = ~0u;

  // Starts the program with the arguments of a Windows-style command line (the program's own
  // quoted path goes first on Windows), inheriting this process's environment and folder. Nothing
  // when it could not start; `error` then holds the system's error code. Elsewhere a program file
  // of this user's without the execute bit gets it, since on Windows the format alone makes a
  // file runnable.
  static std::optional<ChildProcess> Start(const std::filesystem::path& program, std::wstring_view arguments,
                                           std::uint32_t* error = nullptr);

  ChildProcess(ChildProcess&&) noexcept;
  ChildProcess& operator=(ChildProcess&&) noexcept;
  ~ChildProcess();

  // Waits up to `ms` milliseconds; true when the program has ended (now or before).
  bool Wait(unsigned ms);
  // The exit code once Wait has seen the end.
  std::optional<int> ExitCode() const;

  struct Impl;

 private:
  explicit ChildProcess(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform

// zenity's folder selection when it is installed: a desktop without it has no folder dialog.
#include "platform/folder_dialog.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/text.h"

extern char** environ;

namespace platform {

FolderChoice ChooseFolder(std::wstring_view title, std::wstring_view start) {
  std::vector<std::string> args = {"zenity", "--file-selection", "--directory", "--title=" + WideToUtf8(title)};
  if (!start.empty()) {
    std::string folder = WideToUtf8(start);
    if (folder.back() != '/') folder += '/';  // zenity opens a folder only when the name ends in a slash
    args.push_back("--filename=" + folder);
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return {};
  }
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // zenity exits 1 on Cancel or a closed dialog; 127 from the shell means it could not start.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return {};
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (WEXITSTATUS(status) != 0 || text.empty()) return {FolderDialogOutcome::Cancelled, {}};
  return {FolderDialogOutcome::Chosen, Utf8ToWide(text)};
}

}  // namespace platform

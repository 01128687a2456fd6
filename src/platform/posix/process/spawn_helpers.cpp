/*
 * Helpers for starting external programs without a shell. SplitCommandLine breaks a command string
 * into arguments, and FindInPath looks a program name up along PATH. RunAndWait runs an argument
 * vector to completion and collects its standard output and exit code.
 */
#include "platform/posix/process/spawn_helpers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace platform::posix {

// Backslashes stay as they are unless a quote follows them. Then 2n backslashes give n and the
// quote toggles quoting, while 2n+1 give n and a literal quote. So three backslashes and a quote
// give one backslash and a quote, and a lone pair of quotes yields an empty argument.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return args;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '\\') {
        std::size_t n = 0;
        for (; i < line.size() && line[i] == '\\'; ++i) ++n;
        const bool beforeQuote = i < line.size() && line[i] == '"';
        arg.append(beforeQuote ? n / 2 : n, '\\');
        if (beforeQuote && n % 2) {
          arg += '"';
          ++i;
        }
        continue;  // an even run leaves the quote to toggle quoting
      }
      if (line[i] == '"')
        quoted = !quoted;
      else
        arg += line[i];
      ++i;
    }
    args.push_back(std::move(arg));
  }
}

std::optional<std::string> FindInPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  // Without PATH a fixed two-directory list is searched. Empty entries are skipped, and the first
  // executable match wins.
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    std::string candidate(dirs.substr(0, colon));
    if (!candidate.empty()) {
      candidate += '/';
      candidate += program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

std::optional<Finished> RunAndWait(const std::vector<std::string>& argv) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // args[0] is used as a path and is not searched for, so callers pass a full path such as one
  // from FindInPath.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  // The parent closes its write end right after, so read below sees end of file once the child
  // exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  Finished done;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Output beyond 1 MiB is dropped, but reading goes on so the child never blocks on a full
    // pipe.
    if (done.output.size() < (1u << 20)) done.output.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal reports -1.
  done.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return done;
}

}  // namespace platform::posix

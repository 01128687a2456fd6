/*
 * Starts and tracks child processes in two ways. StartProcess and ChildProcess::Start call
 * posix_spawn directly. The first hands the child to a detached reaper thread, while the second
 * keeps the pid so Wait and ExitCode can collect its status, passing it to the reaper if the
 * object is destroyed first. ShellStart and OpenWithShell go through StartDetached, which forks
 * twice so the program belongs to no one here, drops from root to the sudo or pkexec user when
 * there is one, and sends an exec failure back through a close-on-exec pipe. Numeric results are
 * errno-style codes, with 0 meaning started.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/process/spawn_helpers.h"
#include "platform/text.h"

extern char** environ;

namespace platform {
namespace {

// Who a shell start runs as: the user root acts for (sudo, pkexec), or nobody in particular.
struct TargetUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
  std::string name, home;
};

// Acts only when running as root. It takes the first of SUDO_UID and PKEXEC_UID that parses fully
// as a nonzero uid, then looks up that user's name, home, primary group and supplementary groups.
// A uid with no passwd entry ends the search with nothing rather than trying the next variable.
std::optional<TargetUser> UserToDropTo() {
  if (::geteuid() != 0) return std::nullopt;
  for (const char* var : {"SUDO_UID", "PKEXEC_UID"}) {
    const char* text = std::getenv(var);
    if (!text || !*text) continue;
    uid_t uid = 0;
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), uid);
    if (ec != std::errc() || *end || uid == 0) continue;
    // The buffer backs the strings getpwuid_r points pw at, so pw_name and pw_dir are copied into
    // user before it goes out of scope.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found) return std::nullopt;
    TargetUser user{uid, pw.pw_gid, {}, pw.pw_name, pw.pw_dir};
    int count = 64;
    user.groups.resize(static_cast<std::size_t>(count));
    // getgrouplist returns -1 when 64 slots are too few and sets count to the number needed; the
    // second call fills the resized vector.
    if (::getgrouplist(pw.pw_name, pw.pw_gid, user.groups.data(), &count) < 0) {
      user.groups.resize(static_cast<std::size_t>(count));
      ::getgrouplist(pw.pw_name, pw.pw_gid, user.groups.data(), &count);
    }
    // Trims the vector to the groups actually written; max keeps a negative count from becoming a
    // huge size.
    user.groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return user;
  }
  return std::nullopt;
}

// Collects the child's exit status on a detached thread so a child nobody waits for does not stay
// a zombie; the wait is retried on EINTR.
void ReapLater(pid_t pid) {
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Starts argv in a new session, owned by no one here (a grandchild), as the user root acts for
// when there is one. Everything the child needs is prepared before fork: it only makes system calls.
std::uint32_t StartDetached(const std::vector<std::string>& argv) {
  const std::optional<TargetUser> user = UserToDropTo();
  std::vector<std::string> env;
  // The child inherits this environment, except that HOME, USER and LOGNAME are replaced by the
  // target user's values when dropping privileges.
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (user && (entry.rfind("HOME=", 0) == 0 || entry.rfind("USER=", 0) == 0 || entry.rfind("LOGNAME=", 0) == 0))
      continue;
    env.emplace_back(entry);
  }
  if (user) env.insert(env.end(), {"HOME=" + user->home, "USER=" + user->name, "LOGNAME=" + user->name});
  std::vector<char*> envp, args;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // argv is const, so a copy gives the writable buffers execve's char* array needs; args and envp
  // point into argvCopy and env, which must stay unchanged until execve.
  std::vector<std::string> argvCopy = argv;
  for (std::string& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);

  int report[2];
  // The pipe carries the grandchild's errno back. O_CLOEXEC closes it on a successful execve, so
  // the parent then reads end-of-file and reports 0.
  if (::pipe2(report, O_CLOEXEC) != 0) return static_cast<std::uint32_t>(errno);
  const pid_t middle = ::fork();
  if (middle < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return static_cast<std::uint32_t>(err);
  }
  // The middle child starts a new session, then forks again and exits at once, so the grandchild
  // is reparented away and never needs reaping here.
  if (middle == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    int err = 0;
    // Only stdin goes to /dev/null; stdout and stderr stay inherited.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    if (user) {
      // Groups, then gid, then uid: once setuid drops root, the other two can no longer be
      // changed. The working directory is the user's home, or / if that fails.
      if (::setgroups(user->groups.size(), user->groups.data()) != 0 || ::setgid(user->gid) != 0 ||
          ::setuid(user->uid) != 0)
        err = errno;
      else if (::chdir(user->home.c_str()) != 0 && ::chdir("/") != 0)
        err = errno;
    }
    if (err == 0) {
      ::execve(args[0], args.data(), envp.data());
      err = errno;
    }
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  // Waits only for the middle child, which exits right after the second fork; the grandchild keeps
  // running.
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // A full errno value read back means setup or execve failed. End-of-file means execve closed the
  // pipe, so the result is 0; a short read also gives 0.
  return n == static_cast<ssize_t>(sizeof err) ? static_cast<std::uint32_t>(err) : 0;
}

}  // namespace

// Splits the text by the Windows rules and spawns it with this environment. A first argument
// without a slash is searched in PATH by posix_spawnp. For example, "ls -l" runs ls from PATH, and
// "/bin/ls -l" runs that file.
std::uint32_t StartProcess(std::wstring_view commandLine, const std::filesystem::path& workingDir) {
  std::vector<std::string> argv = posix::SplitCommandLine(WideToUtf8(commandLine));
  if (argv.empty() || argv[0].empty()) return ENOENT;
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The directory change happens in the child only; an empty workingDir leaves the current
  // directory.
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  pid_t pid = 0;
  const bool bare = argv[0].find('/') == std::string::npos;
  const int rc = bare ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                      : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return static_cast<std::uint32_t>(rc);
  ReapLater(pid);
  return 0;
}

// Strips one pair of enclosing double quotes, so a quoted or bare /opt/x/run both run /opt/x/run
// as a program with no arguments. A single quote character alone is not stripped.
std::uint32_t ShellStart(std::wstring_view quotedPath) {
  if (quotedPath.size() >= 2 && quotedPath.front() == L'"' && quotedPath.back() == L'"')
    quotedPath = quotedPath.substr(1, quotedPath.size() - 2);
  if (quotedPath.empty()) return ENOENT;
  return StartDetached({WideToUtf8(quotedPath)});
}

// ended turns true once waitpid reported the child, or reported there is nothing to wait for.
// exitCode is then the exit status, or 128 plus the signal number for a killed child (SIGKILL, 9,
// gives 137). It stays -1 when no status was collected.
struct ChildProcess::Impl {
  pid_t pid = 0;
  bool ended = false;
  int exitCode = -1;

  // flags is 0 to block or WNOHANG to poll; returns false only when a poll finds the child still
  // running.
  bool reap(int flags) {
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &status, flags)) < 0 && errno == EINTR) {
    }
    if (r == 0) return false;
    ended = true;  // also when the child is gone for another reason (r < 0): nothing left to wait for
    if (r == pid) exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
};

std::optional<ChildProcess> ChildProcess::Start(const std::filesystem::path& program, std::wstring_view arguments,
                                                std::uint32_t* error) {
  std::vector<std::string> argv = posix::SplitCommandLine(WideToUtf8(arguments));
  // The program path becomes argv[0], ahead of the split arguments.
  argv.insert(argv.begin(), program.string());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // Windows runs a program file by its format, not by a permission bit: a downloaded installer of
  // this user's gets the owner's execute bit, as it has nothing else to mark it runnable.
  struct stat st {};
  // The other mode bits, including setuid, setgid and sticky, are kept; only S_IXUSR is added.
  if (!program.empty() && ::access(args[0], X_OK) != 0 && ::stat(args[0], &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_uid == ::geteuid())
    ::chmod(args[0], (st.st_mode & 07777) | S_IXUSR);
  pid_t pid = 0;
  // No PATH search here: program is used as given, and an empty one is reported as ENOENT without
  // spawning.
  const int rc = program.empty() ? ENOENT : posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    if (error) *error = static_cast<std::uint32_t>(rc);
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  impl->pid = pid;
  return ChildProcess(std::move(impl));
}

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

// A child still running when the object goes away is handed to a reaper thread. A moved-from
// object has no Impl and does nothing.
ChildProcess::~ChildProcess() {
  if (m_impl && !m_impl->ended) ReapLater(m_impl->pid);
}

// kWaitForever blocks in waitpid. Any other ms polls at most every 5 ms until the deadline, so
// Wait(0) checks once. Once the child has ended, every later call returns true at once.
bool ChildProcess::Wait(unsigned ms) {
  if (m_impl->ended) return true;
  if (ms == kWaitForever) return m_impl->reap(0);
  // Polled: a pidfd would need a newer kernel than some build machines have.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (m_impl->reap(WNOHANG)) return true;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(5)));
  }
}

// Nothing until Wait has seen the child end; -1 when the end was seen but no status was collected.
std::optional<int> ChildProcess::ExitCode() const {
  if (!m_impl->ended) return std::nullopt;
  return m_impl->exitCode;
}

// Hands target to xdg-open found in PATH, started detached. False means xdg-open is missing or
// failed to start; whether it then opened target is not known here.
bool OpenWithShell(std::wstring_view target) {
  const std::optional<std::string> opener = posix::FindInPath("xdg-open");
  return opener && StartDetached({*opener, WideToUtf8(target)}) == 0;
}

}  // namespace platform

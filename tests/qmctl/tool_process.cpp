/*
 * Runs qmctl as a child process with posix_spawnp, taking standard input from a file or /dev/null
 * and sending standard output and error into <dir>/<tag>.out and .err. start stores the child's
 * pid, which wait, waitOrEnd and signal use; a finished wait resets it to -1, so a signal sent
 * after that does nothing. out, err and firstErrLine read those files back, so their text is whole
 * only once the child has exited. The file also provides the file helpers and the repeatable byte
 * pattern that the tests use as download and digest data.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace qmctltest {

// The command line is the wrapper (if any), then QMCTL_PATH, then args, so argv[0] is the
// wrapper's first word when one is set. The char pointers point into `all`, which outlives the
// spawn. Output files are truncated, so a reused tag starts empty. When the spawn fails, m_pid is
// -1, start returns false, and run returns -1.
bool ToolProcess::start(const std::vector<std::string>& args, const std::filesystem::path& input) {
  std::vector<std::string> all = m_wrapper;
  all.push_back(QMCTL_PATH);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string in = input.empty() ? "/dev/null" : input.string();
  const std::string out = (m_dir / (m_tag + ".out")).string(), err = (m_dir / (m_tag + ".err")).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return m_pid > 0;
}

int ToolProcess::wait() {
  int status = 0;
  // A wait interrupted by a signal is retried until the child's status arrives.
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
  // A child killed by a signal reports 128 plus its number: SIGINT (2) gives 130 and SIGTERM (15)
  // gives 143, the codes the interrupt test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Polls without blocking every 50 ms. Once the limit passes, or waitpid fails with anything other
// than EINTR, it sends SIGTERM and then blocks in wait for the final code.
int ToolProcess::waitOrEnd(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t ended = waitpid(m_pid, &status, WNOHANG);
    if (ended == m_pid) {
      m_pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (ended < 0 && errno != EINTR) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  signal(SIGTERM);
  return wait();
}

// The pid check matters: kill with 0 or -1 would signal the whole process group, or every process
// this user may signal, rather than the child.
void ToolProcess::signal(int number) const {
  if (m_pid > 0) ::kill(m_pid, number);
}

std::string ToolProcess::out() const { return ReadAll(m_dir / (m_tag + ".out")); }
std::string ToolProcess::err() const { return ReadAll(m_dir / (m_tag + ".err")); }
// With no newline, find returns npos and substr keeps the whole text.
std::string ToolProcess::firstErrLine() const {
  const std::string text = err();
  return text.substr(0, text.find('\n'));
}

// A file that cannot be opened yields an empty string, because the stream gives no characters.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps every byte as given, and the temporary stream replaces any earlier content,
// closing when the statement ends.
void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// The same size always gives the same bytes. The 32-bit state goes through three shift-and-xor
// steps per byte, and the low 8 bits of the result become that byte.
std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

}  // namespace qmctltest

/*
 * Runs a program to its end under an environment copied from this process, with each variable
 * named in env replaced or added, and with its standard output and error sent to two files in
 * scratch. After the child ends, both files are read back into the result. exitCode stays -1 when
 * the spawn fails, in which case out and err stay empty too. It also stays -1 when the child is
 * ended by a signal.
 */
#include "run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace configtest {
namespace {

// Reads the file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const std::filesystem::path& scratch) {
  std::vector<std::string> envText;
  // Each entry reads NAME=value. An entry whose name is a key of env is dropped so that the
  // override appears once: with env {"HOME": "/t"}, HOME=/root is skipped and HOME=/t is appended
  // below. Entries without '=' are kept as they are.
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq && env.count(std::string(*e, static_cast<std::size_t>(eq - *e)))) continue;
    envText.emplace_back(*e);
  }
  for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
  // envp and args point into the strings of envText and argText, so neither vector may change
  // before the spawn. argText is a copy because data() on the caller's const strings gives only
  // const char*.
  std::vector<char*> envp, args;
  for (auto& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = argv;
  for (auto& s : argText) args.push_back(s.data());
  args.push_back(nullptr);

  const std::filesystem::path outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_TRUNC makes a second run in the same scratch folder replace the first run's output rather
  // than mix with it.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawnp returns an error number instead of setting errno. On failure the result keeps its
  // defaults.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);

  ProcessResult result;
  if (rc != 0) return result;
  int status = 0;
  // The files are read only after this blocking wait, so the child has finished writing them.
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadAll(outFile);
  result.err = ReadAll(errFile);
  return result;
}

}  // namespace configtest

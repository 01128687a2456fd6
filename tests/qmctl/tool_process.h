// qmctl as a child process: its arguments, standard input from a file, outputs into files.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace qmctltest {

class ToolProcess {
 public:
  // Outputs go to <dir>/<tag>.out and <tag>.err; stdin reads `input` when given, else nothing.
  ToolProcess(std::filesystem::path dir, std::string tag = "run") : m_dir(std::move(dir)), m_tag(std::move(tag)) {}
  bool start(const std::vector<std::string>& args, const std::filesystem::path& input = {});
  // Runs the tool through this command line (for example a shell that prepares the scene first):
  // the tool's path and arguments are appended to it.
  void wrapIn(std::vector<std::string> wrapper) { m_wrapper = std::move(wrapper); }
  int wait();  // exit code, or 128 + signal
  // Waits at most `limit`; a tool still running then is ended with SIGTERM.
  int waitOrEnd(std::chrono::milliseconds limit);
  void signal(int number) const;
  // Runs to the end.
  int run(const std::vector<std::string>& args, const std::filesystem::path& input = {}) {
    return start(args, input) ? wait() : -1;
  }
  std::string out() const;
  std::string err() const;
  std::string firstErrLine() const;

 private:
  std::filesystem::path m_dir;
  std::string m_tag;
  pid_t m_pid = -1;
  std::vector<std::string> m_wrapper;
};

std::string ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, const std::string& bytes);
// Bytes without short repeats, so that a misplaced segment changes the digest.
std::string PatternBytes(std::size_t size);

}  // namespace qmctltest

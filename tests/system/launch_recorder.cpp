// A program that writes down how it was started: into the folder QM_LAUNCH_RECORD, a file named
// after itself holding its arguments, working folder, user and a marker from its environment.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

int main(int argc, char** argv) {
  const char* folder = std::getenv("QM_LAUNCH_RECORD");
  if (!folder || argc < 1) return 2;
  namespace fs = std::filesystem;
  const fs::path self = fs::path(argv[0]).stem();
  const fs::path record = fs::path(folder) / (self.string() + ".txt");
  const fs::path temp = fs::path(folder) / (self.string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::trunc);
    std::error_code ec;
    out << "cwd=" << fs::current_path(ec).string() << "\n";
#ifndef _WIN32
    out << "uid=" << getuid() << "\n";
#endif
    const char* home = std::getenv("HOME");
    const char* mark = std::getenv("QM_LAUNCH_MARK");
    out << "home=" << (home ? home : "") << "\n";
    out << "mark=" << (mark ? mark : "") << "\n";
    for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
  }
  std::error_code ec;
  fs::rename(temp, record, ec);  // whole records only
  return ec ? 1 : 0;
}

/*
 * Installs a list of in-memory payload files into a folder and records each step in an optional
 * timestamped log. RunSetup opens a SetupLog from options.log and logs the command line and
 * options. It then creates the install folder and writes each file through WriteFile, stopping at
 * the first failure with kSetupFailed. WriteFile writes the bytes into a sibling ".part" file,
 * sets execute bits when asked, then renames it over the target.
 */
#include "setup/setup_run.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <system_error>

namespace demo {
namespace {

namespace fs = std::filesystem;

class SetupLog {
 public:
  // With no path the stream stays closed and line() writes nothing; an empty path selects the
  // default file under TMPDIR.
  explicit SetupLog(const std::optional<fs::path>& file) {
    if (!file) return;
    m_path = file->empty() ? DefaultLog() : *file;
    std::error_code ec;
    // Folder creation errors are ignored here; a failure shows up when the open below fails.
    if (m_path.has_parent_path()) fs::create_directories(m_path.parent_path(), ec);
    m_out.open(m_path, std::ios::app);
    if (!m_out) std::cerr << "qm_demo_setup: cannot write the log " << m_path.string() << "\n";
  }
  void line(const std::string& text) {
    if (!m_out) return;
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    // If localtime fails the stamp stays empty and the line is still written.
    if (const std::tm* local = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", local);
    m_out << stamp << "   " << text << '\n' << std::flush;  // a crash still leaves the lines before it
  }

 private:
  static fs::path DefaultLog() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp, e.g. TMPDIR=/var/t gives
    // /var/t/qm_demo_setup.log.
    return fs::path(tmp && *tmp ? tmp : "/tmp") / "qm_demo_setup.log";
  }
  fs::path m_path;
  std::ofstream m_out;
};

// Written beside the target and renamed over it, so a reinstall never leaves half a program.
bool WriteFile(const fs::path& target, const PayloadFile& file, std::string& error) {
  fs::path part = target;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    out.close();
    // Checking after close catches a failed final flush as well as failed opening or writing.
    if (!out) {
      error = "cannot write " + part.string();
      return false;
    }
  }
  std::error_code ec;
  if (file.executable) {
    // Gives 0755: the owner may read, write and run, and group and others may read and run.
    fs::permissions(part, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, ec);
    if (ec) {
      error = "cannot make " + part.string() + " executable: " + ec.message();
      return false;
    }
  }
  fs::rename(part, target, ec);
  if (ec) {
    // The leftover .part file is removed so a failed rename leaves no temporary beside the target.
    fs::remove(part, ec);
    error = "cannot put " + target.string() + " in place";
    return false;
  }
  return true;
}

}  // namespace

bool MakeSharedFile(const fs::path& file) {
  { std::ofstream touch(file, std::ios::app); }
  std::error_code ec;
  const auto rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                  fs::perms::others_read | fs::perms::others_write;
  fs::permissions(file, rw, ec);
  // True only when the 0666 permissions were applied and the path is a regular file.
  return !ec && fs::is_regular_file(file, ec);
}

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    // Empty arguments and ones holding a space, tab or double quote are quoted, e.g. {run, my dir,
    // ""} gives run "my dir" "".
    const bool quote = a.empty() || a.find_first_of(" \t\"") != std::string::npos;
    if (!quote) {
      line += a;
      continue;
    }
    line += '"';
    // Only embedded double quotes are escaped with a backslash; backslashes pass unchanged.
    for (char c : a) line += c == '"' ? std::string("\\\"") : std::string(1, c);
    line += '"';
  }
  return line;
}

int RunSetup(const SetupOptions& options, const std::vector<PayloadFile>& files, const std::string& commandLine) {
  SetupLog log(options.log);
  log.line("Setup started: " + commandLine);
  log.line("Install folder: " + options.dir.string());
  log.line("Language: " + (options.language.empty() ? std::string("(default)") : options.language));
  log.line("Tracking: " + (options.track.empty() ? std::string("(none)") : options.track));
  std::error_code ec;
  // create_directories also succeeds when the folder exists; is_directory rejects a path that
  // exists as a file.
  fs::create_directories(options.dir, ec);
  if (ec || !fs::is_directory(options.dir)) {
    const std::string why = "cannot make the install folder " + options.dir.string();
    log.line("Setup failed: " + why);
    std::cerr << "qm_demo_setup: " << why << "\n";
    return kSetupFailed;
  }
  // Files are written in the given order, and earlier ones stay installed when a later one fails.
  for (const PayloadFile& file : files) {
    std::string error;
    if (!WriteFile(options.dir / file.name, file, error)) {
      log.line("Setup failed: " + error);
      std::cerr << "qm_demo_setup: " << error << "\n";
      return kSetupFailed;
    }
    log.line("Installed " + std::string(file.name) + " (" + std::to_string(file.bytes.size()) + " bytes)");
  }
  log.line("Setup finished, exit code 0");
  return kSetupOk;
}

}  // namespace demo

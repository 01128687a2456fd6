// What the demo product writes each time it is started: one line in started.log in its own folder,
// so that a demonstration run can show that the installed product ran, as whom and how.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

inline constexpr const char* kStartLogName = "started.log";

struct StartRecord {
  std::string time;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  std::string user;
  long uid = -1;
  std::string workingDir;
  std::vector<std::string> args;
};

// time=... user=NAME uid=N cwd="..." args=["...", ...]; quotes and backslashes escaped.
std::string FormatStartRecord(const StartRecord& record);
std::string UtcNow();
// Appends the line; false when the file cannot be written.
bool AppendStartRecord(const std::filesystem::path& folder, const StartRecord& record);

// The user this process runs as; "?" and -1 when it has no name.
struct CurrentUser {
  std::string name;
  long uid = -1;
};
CurrentUser GetCurrentUser();

}  // namespace demo

// Runs a program to its end with extra environment variables and collects what it wrote.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace configtest {

struct ProcessResult {
  int exitCode = -1;  // -1 when it could not be started or did not exit normally
  std::string out;
  std::string err;
};

// The program is looked up in PATH when it names no folder. Output goes through files in scratch.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const std::filesystem::path& scratch);

}  // namespace configtest

// The local settings file (INI) as the installer's modes read it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "platform/ini_file.h"

namespace {

// The process id in the name keeps parallel fuzzing processes from sharing one file.
std::filesystem::path SettingsPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
         ("qm_fuzz_settings_" + std::to_string(::getpid()) + ".cfg");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path = SettingsPath();
  // Registered once per process, so the settings file is deleted at exit.
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ignored;
                                 std::filesystem::remove(path, ignored);
                               }),
                               true);
  (void)cleanup;
  {
    // Each input overwrites the whole file, because the readers take a path rather than text.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Each key is read from the Settings section both as an integer with default 0 and as a string;
  // results are ignored.
  for (const char* key : {"TestEnv", "AutoRun", "ReplacePackage", "FullLog"}) {
    platform::ReadIniInt(path, "Settings", key, 0);
    platform::ReadIniString(path, "Settings", key);
  }
  return 0;
}

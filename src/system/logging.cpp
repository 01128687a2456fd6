/*
 * Sets up easylogging++'s "default" logger at information level with one line format, built by
 * LineFormat. ConfigureLogToStandardError turns off the logger's own outputs and installs
 * StandardErrorWriter, which writes each built line to standard error. ConfigureLog removes that
 * callback first, so lines stop going to standard error, then points the logger at standard output
 * and/or a file. StartStamp is independent of the logger.
 */
#include "system/logging.h"

#include <cstdio>

#include "platform/clock.h"

INITIALIZE_EASYLOGGINGPP

namespace qmlog {
namespace {

constexpr const char* kStandardErrorWriter = "qm_standard_error";

class StandardErrorWriter : public el::LogDispatchCallback {
 protected:
  void handle(const el::LogDispatchData* data) override {
    const el::LogMessage* message = data->logMessage();
    // The second argument asks the builder to append a line end, so each fwrite emits one whole
    // line.
    const auto line = message->logger()->logBuilder()->build(message, true);
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
};

el::Configurations LineFormat(bool enabled) {
  el::Configurations conf;
  conf.setToDefault();
  conf.set(el::Level::Info, el::ConfigurationType::Format, "%datetime--[Thread](%thread) %msg");
  conf.set(el::Level::Info, el::ConfigurationType::Enabled, enabled ? "true" : "false");
  return conf;
}

}  // namespace

void ConfigureLogToStandardError() {
  el::Configurations conf = LineFormat(true);
  conf.set(el::Level::Info, el::ConfigurationType::ToStandardOutput, "false");
  conf.set(el::Level::Info, el::ConfigurationType::ToFile, "false");
  el::Loggers::reconfigureLogger("default", conf);
  el::Helpers::installLogDispatchCallback<StandardErrorWriter>(kStandardErrorWriter);
}

void ConfigureLog(bool toStandardOutput, const std::string& ansiPath) {
  el::Helpers::uninstallLogDispatchCallback<StandardErrorWriter>(kStandardErrorWriter);
  const bool toFile = !ansiPath.empty();
  // The level stays enabled only with some destination; standard output off and an empty path
  // switch it off.
  el::Configurations conf = LineFormat(toStandardOutput || toFile);
  conf.set(el::Level::Info, el::ConfigurationType::ToStandardOutput, toStandardOutput ? "true" : "false");
  conf.set(el::Level::Info, el::ConfigurationType::ToFile, toFile ? "true" : "false");
  if (toFile) conf.set(el::Level::Info, el::ConfigurationType::Filename, ansiPath);
  el::Loggers::reconfigureLogger("default", conf);
}

std::string StartStamp() {
  const platform::LocalTime t = platform::LocalTimeNow();
  char buf[32];
  // A precision on an integer pads with leading zeros, so month 3 gives "03" and millisecond 45
  // gives "045", keeping the stamp at 17 digits.
  std::snprintf(buf, sizeof buf, "%.4d%.2d%.2d%.2d%.2d%.2d%.3d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

}  // namespace qmlog

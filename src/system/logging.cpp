#include "system/logging.h"

#include <cstdio>

#include "platform/clock.h"

INITIALIZE_EASYLOGGINGPP

namespace qmlog {

void ConfigureLog(bool toStandardOutput, const std::string& ansiPath) {
  const bool toFile = !ansiPath.empty();
  el::Configurations conf;
  conf.setToDefault();
  conf.set(el::Level::Info, el::ConfigurationType::Format, "%datetime--[Thread](%thread) %msg");
  conf.set(el::Level::Info, el::ConfigurationType::Enabled, toStandardOutput || toFile ? "true" : "false");
  conf.set(el::Level::Info, el::ConfigurationType::ToStandardOutput, toStandardOutput ? "true" : "false");
  conf.set(el::Level::Info, el::ConfigurationType::ToFile, toFile ? "true" : "false");
  if (toFile) conf.set(el::Level::Info, el::ConfigurationType::Filename, ansiPath);
  el::Loggers::reconfigureLogger("default", conf);
}

std::string StartStamp() {
  const platform::LocalTime t = platform::LocalTimeNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4d%.2d%.2d%.2d%.2d%.2d%.3d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

}  // namespace qmlog

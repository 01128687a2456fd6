#include "system/logging.h"

#include <cstdio>

#include "platform/clock.h"

INITIALIZE_EASYLOGGINGPP

namespace qmlog {

void ConfigureLogFile(const std::string& ansiPath) {
  el::Configurations conf;
  conf.setToDefault();
  conf.set(el::Level::Info, el::ConfigurationType::Format, "%datetime--[Thread](%thread) %msg");
  conf.set(el::Level::Info, el::ConfigurationType::Enabled, "true");
  conf.set(el::Level::Info, el::ConfigurationType::ToStandardOutput, "true");
  conf.set(el::Level::Info, el::ConfigurationType::ToFile, "true");
  conf.set(el::Level::Info, el::ConfigurationType::Filename, ansiPath);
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

/*
 * Sends the default logger's Info messages only to standard error: writing them to a file and to
 * standard output is switched off, and a dispatch callback prints each one.
 */
#include "app/qmctl/stderr_log.h"

#include <cstdio>

#include "system/logging.h"

namespace qmctl {
namespace {

class ToStandardError : public el::LogDispatchCallback {
 protected:
  void handle(const el::LogDispatchData* data) override {
    // Only the message text is printed, with no level or time, one line each.
    std::fprintf(stderr, "%s\n", data->logMessage()->message().c_str());
  }
};

}  // namespace

void LogToStandardError() {
  el::Configurations conf;
  conf.setToDefault();
  conf.set(el::Level::Info, el::ConfigurationType::Enabled, "true");
  conf.set(el::Level::Info, el::ConfigurationType::ToStandardOutput, "false");
  conf.set(el::Level::Info, el::ConfigurationType::ToFile, "false");
  el::Loggers::reconfigureLogger("default", conf);
  // The callback is installed under this id after the logger has been reconfigured.
  el::Helpers::installLogDispatchCallback<ToStandardError>("qmctl_standard_error");
}

}  // namespace qmctl

/*
 * Captures log messages by installing a dispatch callback into the logging library for as long as
 * a LogCapture lives. Each dispatched message is appended to one process-wide list under a mutex.
 * Queries copy the list first, then search the copy.
 */
#include "support/log_capture.h"

#include <algorithm>
#include <mutex>

#include "system/logging.h"

namespace qmtest {
namespace {

// The list is shared by every LogCapture instance.
std::mutex g_mutex;  // guards g_messages: workers, libcurl callbacks and the test thread all log
std::vector<std::string> g_messages;

class Collector : public el::LogDispatchCallback {
 protected:
  void handle(const el::LogDispatchData* data) override {
    std::lock_guard lock(g_mutex);
    g_messages.push_back(data->logMessage()->message());
  }
};

constexpr const char* kId = "qm_test_log_capture";

}  // namespace

LogCapture::LogCapture() {
  // Clearing first keeps messages left by an earlier capture out of this one.
  clear();
  el::Helpers::installLogDispatchCallback<Collector>(kId);
}

LogCapture::~LogCapture() { el::Helpers::uninstallLogDispatchCallback<Collector>(kId); }

std::vector<std::string> LogCapture::messages() const {
  std::lock_guard lock(g_mutex);
  return g_messages;
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

bool LogCapture::hasLine(const std::string& message) const {
  const auto all = messages();
  return std::find(all.begin(), all.end(), message) != all.end();
}

std::size_t LogCapture::count(const std::string& fragment) const {
  const auto all = messages();
  return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const std::string& m) {
    return m.find(fragment) != std::string::npos;
  }));
}

void LogCapture::clear() {
  std::lock_guard lock(g_mutex);
  g_messages.clear();
}

}  // namespace qmtest

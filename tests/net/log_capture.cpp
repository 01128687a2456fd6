/*
 * Gathers every message the el:: logger dispatches while a LogCapture is alive into one list
 * shared by the whole process. The constructor clears the list and then installs Collector under a
 * fixed id. The destructor uninstalls it under the same id.
 */
#include "log_capture.h"

#include <mutex>

#include "system/logging.h"

namespace qmtest {
namespace {

std::mutex g_mutex;  // guards g_messages: the logger may be called from libcurl's and the server's threads
std::vector<std::string> g_messages;

class Collector : public el::LogDispatchCallback {
 protected:
  void handle(const el::LogDispatchData* data) override {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.push_back(data->logMessage()->message());
  }
};

constexpr const char* kId = "qm_test_log_capture";

}  // namespace

LogCapture::LogCapture() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.clear();
  }
  el::Helpers::installLogDispatchCallback<Collector>(kId);
}

LogCapture::~LogCapture() { el::Helpers::uninstallLogDispatchCallback<Collector>(kId); }

std::vector<std::string> LogCapture::messages() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Returns a copy, so callers can read it without holding the lock while other threads keep
  // logging.
  return g_messages;
}

bool LogCapture::contains(const std::string& fragment) const {
  // Searches a snapshot, so a message logged during the search is not seen.
  for (const std::string& m : messages())
    if (m.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace qmtest

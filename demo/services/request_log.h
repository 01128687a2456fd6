// The fake services' request logs: one JSON object a line (method, target, body) per request, and
// the summary a demonstration run prints from them.
#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "support/http_test_server.h"

namespace demo {

std::string RequestLine(const qmtest::HttpRequest& request);

// The event names a request carries: a GA4 hit's "en" parameter, a collector document's
// "event_action" members, in the order they appear.
std::vector<std::string> EventNames(const std::string& target, const std::string& body);

struct LogSummary {
  std::string service;
  std::size_t requests = 0;
  std::vector<std::string> events;
};
// Reads DIR/NAME.log for each name; a missing log counts as no request.
std::vector<LogSummary> SummarizeLogs(const std::filesystem::path& dir, const std::vector<std::string>& names);
// "NAME: N requests" and, when there are any, "  events: a, b, ..." on the next line.
void PrintSummary(std::ostream& out, const std::vector<LogSummary>& summary);

// Copies the requests each service has recorded into its log, as they come: poll() appends what
// arrived since the last call. One thread calls poll(); the services record on their own threads.
class RequestLogs {
 public:
  using Source = std::function<std::vector<qmtest::HttpRequest>()>;
  explicit RequestLogs(std::filesystem::path dir) : m_dir(std::move(dir)) {}
  void add(std::string name, Source source) { m_logs.push_back({std::move(name), std::move(source), 0}); }
  // False when a log could not be written.
  bool poll();
  std::vector<std::string> names() const;

 private:
  struct Log {
    std::string name;
    Source source;
    std::size_t written;
  };
  std::filesystem::path m_dir;
  std::vector<Log> m_logs;
};

}  // namespace demo

// Fakes of the maker's reporting services on loopback, one server per service, each recording
// every request it got. A service answers with a fixed reply, may fail its first N requests, or
// may stay silent (hold the request unanswered until the fake goes).
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/http_test_server.h"
#include "support/settings_override.h"

namespace qmtest {

class FakeService {
 public:
  FakeService(int status, std::string body);
  ~FakeService();
  // From now on; the failures are counted from the next request.
  void answer(int status, std::string body);
  // Requests whose path starts with `pathPrefix` get this answer instead (the first match wins; the
  // same prefix again replaces its answer).
  void answerPath(std::string pathPrefix, int status, std::string body);
  void failFirst(int count, int status = 500);
  void setSilent(bool silent);
  std::vector<HttpRequest> requests() const { return m_server->requests(); }
  std::size_t count() const { return m_server->requestCount(); }
  std::string origin() const { return m_server->origin(); }

 private:
  void handle(const HttpRequest& req, HttpConnection& conn);

  mutable std::mutex m_mutex;  // guards the answer, the failure count and the silence flags
  std::condition_variable m_released;
  int m_status;
  std::string m_body;
  struct PathAnswer {
    std::string prefix;
    int status;
    std::string body;
  };
  std::vector<PathAnswer> m_pathAnswers;
  int m_failuresLeft = 0;
  int m_failStatus = 500;
  bool m_silent = false;
  bool m_closing = false;
  std::unique_ptr<TestHttpServer> m_server;
};

struct FakeReportingServices {
  FakeReportingServices();
  // Every reporting endpoint of the settings file points at these fakes; time limits divided by
  // `timeDivisor` so that silent servers end tests quickly.
  void pointAt(SettingsOverride& settings, int timeDivisor = 1) const;
  // The report server's discovery file path.
  static constexpr const char* kDiscoveryPath = "/downloads/service/softwarelog.txt";

  FakeService ga4{204, ""};
  FakeService collector{200, "ok"};
  FakeService collectorTest{200, "ok"};
  FakeService report{200, ""};  // discovery file and report server; see reportReplies
  FakeService exception{200, "{\"code\":0}"};
  FakeService exceptionTest{200, "{\"code\":0}"};
  FakeService feedback{200, "{\"status\":200}"};
  FakeService ua{200, "GIF89a"};
  FakeService ipcsv{200, "success,Canada,CA,QC,Quebec,Montreal,H1A,45.5,-73.5,America/Toronto,ISP,Org,AS1,203.0.113.7"};
};

// The decoded value of one query or form parameter ("%XX" and "+" undone); empty when absent.
std::string ParamOf(const std::string& queryOrBody, const std::string& name);
// Every parameter name in order of appearance.
std::vector<std::string> ParamNames(const std::string& queryOrBody);

}  // namespace qmtest

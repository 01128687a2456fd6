/*
 * Each FakeService owns a TestHttpServer whose worker threads call handle(). The handler reads the
 * default answer, the per-prefix answers, the pending failure count and the silence flag under one
 * mutex, while tests change them from their own thread. A silent service parks its worker on the
 * condition variable until silence is lifted or the destructor sets m_closing.
 * FakeReportingServices groups one fake per reporting endpoint and writes their origins into a
 * settings override. ParamOf and ParamNames split and decode query or form text.
 */
#include "support/fake_services.h"

namespace qmtest {

FakeService::FakeService(int status, std::string body)
    : m_status(status),
      m_body(std::move(body)),
      m_server(std::make_unique<TestHttpServer>([this](const HttpRequest& r, HttpConnection& c) { handle(r, c); })) {}

// Closing is set and waiters are woken before m_server is reset, because the server's destructor
// joins its workers and a worker blocked in a silent handle() would otherwise never return.
FakeService::~FakeService() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
  }
  m_released.notify_all();
  m_server.reset();
}

void FakeService::answer(int status, std::string body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_status = status;
  m_body = std::move(body);
}

void FakeService::answerPath(std::string pathPrefix, int status, std::string body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& a : m_pathAnswers)
    if (a.prefix == pathPrefix) {
      a.status = status;
      a.body = std::move(body);
      return;
    }
  m_pathAnswers.push_back({std::move(pathPrefix), status, std::move(body)});
}

void FakeService::failFirst(int count, int status) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failuresLeft = count;
  m_failStatus = status;
}

void FakeService::setSilent(bool silent) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
  }
  m_released.notify_all();
}

void FakeService::handle(const HttpRequest& req, HttpConnection& conn) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_silent) {
    // The wait releases the mutex so setters can still run; once released, the connection is
    // closed with no reply, so the client sees a dropped request.
    m_released.wait(lock, [this] { return m_closing || !m_silent; });
    conn.close();
    return;
  }
  // Copies are taken under the lock so the send below can run unlocked. A pending failure
  // overrides even a matching path answer.
  int status = m_status;
  std::string body = m_body;
  for (const auto& a : m_pathAnswers)
    if (req.target.rfind(a.prefix, 0) == 0) {
      status = a.status;
      body = a.body;
      break;
    }
  if (m_failuresLeft > 0) {
    --m_failuresLeft;
    status = m_failStatus;
    body = "failing";
  }
  // Unlocked before sending so a slow peer does not block a test thread that is reconfiguring the
  // fake.
  lock.unlock();
  conn.send(TestHttpServer::Response(status, body));
}

// The discovery file's body is the report fake's own origin, so a client that follows discovery is
// sent back to this same server.
FakeReportingServices::FakeReportingServices() {
  report.answerPath(kDiscoveryPath, 200, report.origin());
  report.answerPath("/QueryUser", 200, "77001");
  report.answer(200, "ok");
}

void FakeReportingServices::pointAt(SettingsOverride& s, int timeDivisor) const {
  s.set("endpoints", "ga4", ga4.origin());
  s.set("endpoints", "collector", collector.origin());
  s.set("endpoints", "collector_test", collectorTest.origin());
  s.set("endpoints", "report_base", report.origin());
  s.set("endpoints", "discovery", report.origin() + kDiscoveryPath);
  s.set("endpoints", "exception", exception.origin());
  s.set("endpoints", "exception_test", exceptionTest.origin());
  s.set("endpoints", "feedback", feedback.origin());
  s.set("endpoints", "ua", ua.origin());
  s.set("endpoints", "ipcsv", ipcsv.origin());
  s.set("endpoints", "ga4_measurement_id", "G-TEST123");
  if (timeDivisor > 1) s.set("telemetry", "time_divisor", std::to_string(timeDivisor));
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> Params(const std::string& text) {
  const auto q = text.find('?');
  const std::string query = q == std::string::npos ? text : text.substr(q + 1);
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  // Using <= visits the last segment; empty segments are skipped, so "a=1&&b" gives a with "1" and
  // b with an empty value.
  while (start <= query.size()) {
    auto amp = query.find('&', start);
    if (amp == std::string::npos) amp = query.size();
    const std::string part = query.substr(start, amp - start);
    if (!part.empty()) {
      const auto eq = part.find('=');
      // A part without '=' gets an empty value; for example "x=a%20b+c" gives name x and value "a
      // b c".
      out.emplace_back(Decode(part.substr(0, eq)), eq == std::string::npos ? "" : Decode(part.substr(eq + 1)));
    }
    start = amp + 1;
  }
  return out;
}

}  // namespace

std::string ParamOf(const std::string& text, const std::string& name) {
  for (const auto& [k, v] : Params(text))
    if (k == name) return v;
  return {};
}

std::vector<std::string> ParamNames(const std::string& text) {
  std::vector<std::string> names;
  for (const auto& [k, v] : Params(text)) names.push_back(k);
  return names;
}

}  // namespace qmtest

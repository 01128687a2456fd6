/*
 * Starts the fake services for a demonstration run and wires them into the installer's settings
 * and the request logs. The constructor brings up the package server before the update server,
 * because the package origin is substituted into the update reply once, at construction. pointAt
 * then writes every endpoint origin into the settings override, and addTo hands RequestLogs one
 * reader per service.
 */
#include "demo_services.h"

namespace demo {
namespace {

// Searching resumes after the inserted text, so a replacement that itself contains from is not
// expanded again; e.g. replacing "{package}" with ORIGIN in "a{package}b" gives "aORIGINb" in one
// pass.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

DemoServices::DemoServices(DemoServiceOptions options)
    : m_options(std::move(options)), m_data(m_options.dataSigningKey) {
  // The package server starts first: the update server's reply names it. Both handlers only read
  // options that are fixed before the servers start.
  m_package = std::make_unique<qmtest::TestHttpServer>([this](const qmtest::HttpRequest& r, qmtest::HttpConnection& c) {
    // The query string is cut off before comparing, so "/demo/x.exe?r=1" still matches a
    // packagePath of "/demo/x.exe"; any other path gets 404.
    if (r.target.substr(0, r.target.find('?')) != m_options.packagePath) {
      c.send(qmtest::TestHttpServer::Response(404, "not here"));
      return;
    }
    qmtest::ServeFileBytes(r, c, m_options.packageBytes);
  });
  // The reply text is fixed here and captured by value, so later requests all get the same body.
  const std::string reply = ReplaceAll(m_options.updateReply, "{package}", m_package->origin());
  m_update = std::make_unique<qmtest::TestHttpServer>([reply](const qmtest::HttpRequest& r, qmtest::HttpConnection& c) {
    // A prefix test: only targets starting with "/queryDownloader?" are answered, so the bare path
    // without a query gets 404.
    if (r.target.rfind("/queryDownloader?", 0) != 0) {
      c.send(qmtest::TestHttpServer::Response(404, "not here"));
      return;
    }
    c.send(qmtest::TestHttpServer::Response(200, reply, {}, "text/xml; charset=utf-8"));
  });
  m_data.setPrivacyReply(R"([{"lang_code":"en","urls":[{"field":"p","url":"https://www.example.invalid/privacy"},)"
                         R"({"field":"t","url":"https://www.example.invalid/terms"}]}])");
  m_data.setBannerReply("[]");
}

void DemoServices::pointAt(qmtest::SettingsOverride& s) const {
  m_reporting.pointAt(s);
  // All three update keys point at the same update server.
  for (const char* key : {"update_primary", "update_secondary", "update_test"}) s.set("endpoints", key, m_update->origin());
  s.set("endpoints", "data", m_data.origin());
  s.set("endpoints", "data_test", m_data.origin());
  s.set("endpoints", "data_signing_key", m_options.dataSigningKey);
  s.set("endpoints", "content", m_content.origin());
  s.set("endpoints", "content_secondary", m_content.origin());
  // The geo endpoint is the origin with "/json" appended.
  s.set("endpoints", "geo", m_geo.origin() + "/json");
}

void DemoServices::addTo(RequestLogs& logs) const {
  // Each reader holds a reference to a member of this object, so the logs must not read after this
  // DemoServices is gone.
  const auto of = [](const auto& service) { return [&service] { return service.requests(); }; };
  logs.add("update", [this] { return m_update->requests(); });
  logs.add("package", [this] { return m_package->requests(); });
  logs.add("data", of(m_data));
  logs.add("content", of(m_content));
  logs.add("geo", of(m_geo));
  logs.add("ga4", of(m_reporting.ga4));
  logs.add("collector", of(m_reporting.collector));
  logs.add("collector_test", of(m_reporting.collectorTest));
  logs.add("report", of(m_reporting.report));
  logs.add("exception", of(m_reporting.exception));
  logs.add("exception_test", of(m_reporting.exceptionTest));
  logs.add("feedback", of(m_reporting.feedback));
  logs.add("ua", of(m_reporting.ua));
  logs.add("ipcsv", of(m_reporting.ipcsv));
}

}  // namespace demo

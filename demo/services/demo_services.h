// Every outside service the installer talks to, faked on loopback for a demonstration run: the
// update server, a package server, the data service (signed requests checked), the content
// service, geolocation and the reporting services. Each records the requests it got.
#pragma once
#include <memory>
#include <string>

#include "fake_data_service.h"
#include "request_log.h"
#include "support/fake_services.h"
#include "support/settings_override.h"

namespace demo {

struct DemoServiceOptions {
  // The downloader-info reply; "{package}" in it becomes the package server's origin.
  std::string updateReply;
  // Served with ranges at packagePath ("/demo/NAME.exe").
  std::string packageBytes;
  std::string packagePath;
  std::string dataSigningKey = "0000000000000000";
};

class DemoServices {
 public:
  explicit DemoServices(DemoServiceOptions options);
  // Points every endpoint of the settings file at these services.
  void pointAt(qmtest::SettingsOverride& settings) const;
  // Registers each service's requests under its log name.
  void addTo(RequestLogs& logs) const;
  std::string packageOrigin() const { return m_package->origin(); }
  std::string updateOrigin() const { return m_update->origin(); }

 private:
  DemoServiceOptions m_options;
  std::unique_ptr<qmtest::TestHttpServer> m_package;
  std::unique_ptr<qmtest::TestHttpServer> m_update;
  servicestest::FakeDataService m_data;
  qmtest::FakeService m_content{200, R"({"status":0,"msg":"ok","data":[]})"};
  qmtest::FakeService m_geo{200, R"({"status":"success","countryCode":"CA","query":"203.0.113.7"})"};
  qmtest::FakeReportingServices m_reporting;
};

}  // namespace demo

// SendGA4 and SoftDataReport: the two reports the installer's telemetry sends.
#include <ctime>
#include <filesystem>

#include "platform/clock.h"
#include "platform/system_info.h"
#include "system/endpoints.h"
#include "system/environment_probes.h"
#include "weblog/client_id.h"
#include "weblog/collector_document.h"
#include "weblog/guid_text.h"
#include "weblog/url_encoding.h"
#include "weblog/weblog.h"

namespace {

constexpr char kJsonHeader[] = "Content-Type:application/json; charset=utf-8";

// mktime reads the local-time fields with daylight saving off, and the platform's milliseconds are
// added to its seconds.
std::int64_t EpochMilliseconds() {
  const platform::LocalTime t = platform::LocalTimeNow();
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = 0;
  return std::int64_t(std::mktime(&tm)) * 1000 + t.millisecond;
}

std::string OsVersionWithArchitecture() {
  // A 32-bit process under WOW64 is running on a 64-bit system, so it also reports x64.
  const bool x64 = platform::IsWow64() || sizeof(void*) == 8;
  return FuntionImpl::GetOSVersionName() + (x64 ? " x64" : " x32");
}

}  // namespace

int WebLog::SendGA4(const char* fragment) {
  // Returns -2 for a null or empty fragment and -3 when the post fails. Otherwise it returns 0
  // only for status 204 and -1 for any other status.
  if (!fragment || !*fragment) return -2;
  const std::string url =
      endpoints::Ga4() + "/g/collect?v=2&cid=" + weblog::ClientId() + weblog::EncodeGa4Fragment(fragment);
  m_client.SetProxy(Proxy());
  if (m_client.Post(url, kJsonHeader, "") != 0) return -3;
  return m_client.GetResponseCode() == 204 ? 0 : -1;
}

int WebLog::SoftDataReport(const char* jsonText) {
  const weblog::CollectorIdentity identity{MachineId(), weblog::SessionId(), OsVersionWithArchitecture()};
  const Json::Value doc = weblog::BuildCollectorDocument(jsonText ? jsonText : "", identity, EpochMilliseconds());
  std::error_code ec;
  // A regular file named "test" in the working folder sends the report to the test collector
  // instead.
  const bool test = std::filesystem::is_regular_file(m_workingFolder / "test", ec);
  const std::string url = test ? endpoints::CollectorTest() + "/collector" : endpoints::Collector() + "/collect";
  m_client.SetProxy(Proxy());
  const int rc = m_client.Post(url, kJsonHeader, weblog::StyledText(doc));
  if (rc != 0) return rc;
  // A libcurl error comes back as is. Otherwise the status minus 200 is returned, so 200 gives 0
  // and 204 gives 4.
  return static_cast<int>(m_client.GetResponseCode()) - 200;
}

// The IP lookup: country, city and public address from the geolocation service, one retry.
#include "system/endpoints.h"
#include "weblog/ip_csv.h"
#include "weblog/weblog.h"

void WebLog::LookUpIp() {
  std::string reply;
  HttpGet(endpoints::IpCsv() + "/csv", reply);
  if (reply.find("success") == std::string::npos) HttpGet(endpoints::IpCsv() + "/csv", reply);
  const auto location = weblog::ParseIpCsv(reply);
  if (!location) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_country = location->country;
  m_city = location->city;
  m_publicIp = location->ip;
}

void WebLog::LookUpIpWhenMissing() {
  bool missing;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    missing = m_publicIp.empty() || m_country.empty();
  }
  if (missing) LookUpIp();
}

/*
 * Decides whether the user's country is on the product's forbidden list. LookUpCountry sends one
 * request to the geolocation endpoint and caches any code it finds in the host's
 * SharedCountryCode. IsNotSupport reads that cache and looks the country up only while the cache
 * is empty. RefuseExcludedCountryAtStartup acts on IsNotSupport's answer.
 */
#include "services/country_gate.h"

#include "config/configure.h"
#include "net/libcurl_tool.h"
#include "services/json_reply.h"
#include "services/service_host.h"
#include "system/endpoints.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace services {

std::optional<std::wstring> ParseCountryReply(std::string_view reply) {
  const JsonParse parse = ParseJson(reply);
  if (!parse.ok || !parse.errors.empty()) return std::nullopt;
  return FuntionImpl::Utf8ToWide(TextMember(parse.root, "countryCode"));
}

CountryLookup LookUpCountry(IServiceHost& host) {
  CountryLookup lookup;
  std::string reply;
  {
    CLibcurlTool curl;
    lookup.curlCode = static_cast<int>(curl.httpGet(endpoints::Geo(), reply, false));
  }
  LOG(INFO) << "Get IP address ret:" << lookup.curlCode << "  content:" << reply;
  lookup.replied = lookup.curlCode == CURLE_OK && !reply.empty();
  if (!lookup.replied) return lookup;
  const std::optional<std::wstring> code = ParseCountryReply(reply);
  lookup.parsed = code.has_value();
  if (!code) {
    LOG(INFO) << "IP address parse fail";
    return lookup;
  }
  LOG(INFO) << "IP address parse success";
  // A reply whose countryCode is missing or empty counts as parsed but caches nothing, so the next
  // IsNotSupport call asks again.
  host.CountryCode().setIfEmpty(*code);
  LOG(INFO) << "current country code :" << FuntionImpl::WideToAnsi(*code);
  return lookup;
}

bool IsNotSupport(IServiceHost& host, bool force) {
  CConfigure* config = host.GetConfigure();
  // Without force, no request is made when there is no record or no forbidden country.
  if (!force && (!config || config->m_vecForbidCountry.empty())) return false;
  if (host.CountryCode().get().empty()) LookUpCountry(host);
  const std::wstring code = host.CountryCode().get();
  // A failed lookup leaves the code empty, which counts as allowed. With force but no record, the
  // lookup still runs and the answer is false.
  if (code.empty() || !config) return false;
  return config->isForbiddenCountry(code);
}

bool RefuseExcludedCountryAtStartup(IServiceHost& host) {
  if (!IsNotSupport(host, false)) return false;
  host.ShowMessageBox(kMsgNotSupportCountry, false);
  telemetry::LogEvent(names::kOther, names::kCountryStartupForbided, "", false);
  host.PostWindowMessage(kWmClose, 0, 0);
  return true;
}

}  // namespace services

// The two payloads built for each report: the GA4 query fragment and the flat funnel body.
#pragma once
#include <string>

namespace telemetry {

// The installer's identity as both payloads carry it (all UTF-8 or ANSI text as noted).
struct PayloadIdentity {
  std::string measurementId;
  std::string toolsVersion;
  std::string productName;     // UTF-8
  std::string productVersion;  // ANSI; empty without a window
  std::string crossEndId;
  std::string channelToken;
  std::string siteKind;        // "PPC" or "SEO"
  std::string uiLanguage;
  std::string uiCountry;
  std::string osDescription;
  std::string toolsLanguage;   // empty without a window
  bool isToolkit = false;
  bool isNew = false;
  int mainPid = 0;
};

// "&tid=...&ep.qm_productname=Downloader&...&ep.cd8=%d". Every value is percent-encoded, so a
// label holding "&", "=", "#", spaces or UTF-8 stays one value.
std::string BuildGa4Fragment(const PayloadIdentity& id, const std::string& category, const std::string& action,
                             const std::string& label);

struct FunnelRecord {
  std::string eventType;
  std::string coreFuncName;
  int funcStep = 0;
  std::string eventCategory;
  std::string eventAction;
  std::string eventLabel;
  bool isChToolKit = false;
};

// The funnel body as indented JSON text, members in ascending key order.
std::string BuildFunnelJson(const PayloadIdentity& id, const FunnelRecord& record);

}  // namespace telemetry

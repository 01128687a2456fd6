/*
 * Builds both report payloads from one PayloadIdentity. The GA4 fragment is a chain of
 * percent-encoded parameters, each starting with "&". The funnel body is a JsonCpp object with a
 * nested "actions" object, written as text indented by three spaces.
 */
#include "telemetry/payloads.h"

#include <json/json.h>

#include "weblog/url_encoding.h"

namespace telemetry {

std::string BuildGa4Fragment(const PayloadIdentity& id, const std::string& category, const std::string& action,
                             const std::string& label) {
  using weblog::EscapeValue;
  std::string f;
  f.reserve(512);
  f += "&tid=" + EscapeValue(id.measurementId);
  f += "&ep.qm_productname=Downloader";
  f += "&ep.qm_productversion=" + EscapeValue(id.toolsVersion);
  f += "&ep.qm_category=" + EscapeValue(category);
  f += "&ep.qm_action=" + EscapeValue(action);
  f += "&ep.qm_label=" + EscapeValue(label);
  // The action is sent twice: as qm_action and as the GA4 event name.
  f += "&en=" + EscapeValue(action);
  f += "&ep.cd1=" + EscapeValue(id.toolsVersion);
  f += "&ep.cd2=" + EscapeValue(id.siteKind);
  f += "&ep.cd3=" + EscapeValue(id.channelToken);
  f += "&ep.cd4=" + EscapeValue(id.productName);
  f += "&ep.cd5=" + EscapeValue(id.uiCountry);
  f += "&ep.cd6=" + EscapeValue(id.uiLanguage);
  f += "&ep.cd7=" + EscapeValue(id.osDescription);
  // The flag is inverted: a toolkit installer sends 0 and any other installer sends 1.
  f += id.isToolkit ? "&ep.cd8=0" : "&ep.cd8=1";
  return f;
}

std::string BuildFunnelJson(const PayloadIdentity& id, const FunnelRecord& r) {
  Json::Value body(Json::objectValue);
  body["is_new"] = id.isNew ? 1 : 0;
  body["brand"] = "PC";
  body["model"] = "PC";
  body["product"] = id.productName;
  body["product_version"] = id.productVersion;
  body["email"] = "";
  body["phone"] = "";
  body["cross_end_id"] = id.crossEndId;
  body["rnclid"] = id.crossEndId;
  body["source_type"] = "downloader";
  body["tools_version"] = id.toolsVersion;
  body["tools_lang"] = id.toolsLanguage;
  // A ChToolKit record sends 2 whatever the identity says; otherwise a toolkit identity sends 1
  // and any other sends 0.
  body["kit_type"] = r.isChToolKit ? 2 : (id.isToolkit ? 1 : 0);
  Json::Value& actions = body["actions"];
  actions["event_category"] = r.eventCategory;
  actions["event_action"] = r.eventAction;
  actions["event_label"] = r.eventLabel;
  // core_func_name and func_step are added or left out together, so a step is never sent without
  // its function name.
  if (!r.coreFuncName.empty()) {
    actions["core_func_name"] = r.coreFuncName;
    actions["func_step"] = r.funcStep;
  }
  // An empty type falls back to "event", so event_type is never empty.
  actions["event_type"] = r.eventType.empty() ? std::string("event") : r.eventType;
  body["pid"] = id.mainPid;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  // The result has no trailing newline, unlike GalogText.
  return Json::writeString(builder, body);
}

}  // namespace telemetry

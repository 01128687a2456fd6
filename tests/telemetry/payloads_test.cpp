// The GA4 fragment and the funnel body, field by field.
#include <gtest/gtest.h>

#include <json/json.h>

#include "telemetry/payloads.h"

namespace {

// One identity with a distinct value in each field, so each parameter of the fragment can be
// traced to its source.
telemetry::PayloadIdentity Identity() {
  telemetry::PayloadIdentity id;
  id.measurementId = "G-1";
  id.toolsVersion = "2.5.0.0";
  id.productName = "Prod";
  id.productVersion = "9.1";
  id.crossEndId = "abc12";
  id.channelToken = "QMNET";
  id.siteKind = "PPC";
  id.uiLanguage = "English";
  id.uiCountry = "United States";
  id.osDescription = "Windows 10 64bit";
  id.toolsLanguage = "en";
  id.mainPid = 77;
  return id;
}

TEST(Ga4Fragment, ParametersInTheirOrderWithEachValueEncoded) {
  auto id = Identity();
  // The parameters come in a fixed order: tid, product name and version, category, action, label,
  // an event name equal to the action, then cd1 to cd8. The product name is Downloader and cd1
  // repeats the tools version, while cd4 carries the identity's product name and cd8 is 1 for an
  // identity that is not a toolkit.
  EXPECT_EQ(telemetry::BuildGa4Fragment(id, "Other", "FlowError", "DL010"),
            "&tid=G-1&ep.qm_productname=Downloader&ep.qm_productversion=2.5.0.0&ep.qm_category=Other"
            "&ep.qm_action=FlowError&ep.qm_label=DL010&en=FlowError&ep.cd1=2.5.0.0&ep.cd2=PPC&ep.cd3=QMNET"
            "&ep.cd4=Prod&ep.cd5=United%20States&ep.cd6=English&ep.cd7=Windows%2010%2064bit&ep.cd8=1");
  // Setting isToolkit turns cd8 from 1 to 0. Values are percent-encoded, & as %26, = as %3D, space
  // as %20 and # as %23, while the dots in the action are left alone.
  id.isToolkit = true;
  id.productName = "A&B=C #1";
  const std::string f = telemetry::BuildGa4Fragment(id, "Download", "3.Downloading...", "a&b");
  EXPECT_NE(f.find("&ep.qm_label=a%26b&en=3.Downloading...&"), std::string::npos) << f;
  EXPECT_NE(f.find("&ep.cd4=A%26B%3DC%20%231&"), std::string::npos) << f;
  EXPECT_EQ(f.substr(f.size() - 9), "&ep.cd8=0");
}

TEST(Ga4Fragment, LongValuesAreNeverCut) {
  // A 5000-character label passes through whole, followed by the next parameter.
  const std::string label(5000, 'x');
  const std::string f = telemetry::BuildGa4Fragment(Identity(), "Other", "CDNInfor", label);
  EXPECT_NE(f.find("&ep.qm_label=" + label + "&"), std::string::npos);
}

// Parses JSON text into a value, recording a test failure if the text is not valid.
Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::CharReaderBuilder b;
  std::string errors;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors));
  return v;
}

TEST(FunnelBody, MembersFollowTheRecordAndTheIdentity) {
  auto id = Identity();
  id.isNew = true;
  const Json::Value body =
      Parse(telemetry::BuildFunnelJson(id, {"CoreFuncEvent", "Downloading", 3, "Download", "DownFinsh", "null", false}));
  // The exact body text: members in name order, brand and model fixed to PC, rnclid repeating the
  // cross-end id and is_new written as 1 for true.
  const char* expected = R"({
   "actions" : 
   {
      "core_func_name" : "Downloading",
      "event_action" : "DownFinsh",
      "event_category" : "Download",
      "event_label" : "null",
      "event_type" : "CoreFuncEvent",
      "func_step" : 3
   },
   "brand" : "PC",
   "cross_end_id" : "abc12",
   "email" : "",
   "is_new" : 1,
   "kit_type" : 0,
   "model" : "PC",
   "phone" : "",
   "pid" : 77,
   "product" : "Prod",
   "product_version" : "9.1",
   "rnclid" : "abc12",
   "source_type" : "downloader",
   "tools_lang" : "en",
   "tools_version" : "2.5.0.0"
})";
  EXPECT_EQ(telemetry::BuildFunnelJson(id, {"CoreFuncEvent", "Downloading", 3, "Download", "DownFinsh", "null", false}),
            expected);
  EXPECT_EQ(body["kit_type"].asInt(), 0);
}

TEST(FunnelBody, KitTypeAndOptionalActionMembers) {
  struct Case {
    bool isToolkit, isChToolKit;
    int kit;
  };
  // kit_type is 2 whenever the record sets isChToolKit, whatever isToolkit says; otherwise it is 1
  // for a toolkit and 0 for the rest.
  for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 2}}) {
    auto id = Identity();
    id.isToolkit = c.isToolkit;
    EXPECT_EQ(Parse(telemetry::BuildFunnelJson(id, {"", "", 0, "Download", "x", "null", c.isChToolKit}))["kit_type"].asInt(),
              c.kit);
  }
  // Empty type and function name make the record a plain event: event_type becomes event, and
  // core_func_name and func_step are left out even though step 5 was given.
  const Json::Value a = Parse(telemetry::BuildFunnelJson(Identity(), {"", "", 5, "C", "A", "L", false}))["actions"];
  EXPECT_EQ(a["event_type"].asString(), "event");
  EXPECT_FALSE(a.isMember("core_func_name"));
  EXPECT_FALSE(a.isMember("func_step"));
}

}  // namespace

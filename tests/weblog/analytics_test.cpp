// SendGA4 and SoftDataReport against recording fakes of the measurement service and the collector.
#include <fstream>

#include <json/json.h>

#include "weblog/client_id.h"
#include "weblog/collector_document.h"
#include "weblog_fixture.h"

namespace {

using Ga4 = WebLogFixture;

// Adds a test failure that shows the text when it does not parse, and returns whatever value was
// read.
Json::Value ParseJson(const std::string& text) {
  Json::Value v;
  Json::CharReaderBuilder b;
  std::string errors;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
  return v;
}

// The fragment follows v=2 and the client id. Its space becomes %20 and its slash %2f, while the
// existing %41 escape is kept as is. The body stays empty although the content type says JSON.
TEST_F(Ga4, TheHitCarriesClientIdAndTheEncodedFragmentAsAnEmptyJsonPost) {
  ASSERT_EQ(log->SendGA4("&tid=G-1&ep.qm_label=a b/%41&en=x"), 0);
  const auto reqs = fakes.ga4.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/g/collect?v=2&cid=" + weblog::ClientId() + "&tid=G-1&ep.qm_label=a%20b%2f%41&en=x");
  EXPECT_EQ(reqs[0].headers.at("content-type"), "application/json; charset=utf-8");
  EXPECT_TRUE(reqs[0].body.empty());
}

// Empty or null fragments give -2 and send nothing. Here a 200 reply gives -1, and so does a 500.
// An endpoint on port 1, which cannot be reached, gives -3.
TEST_F(Ga4, ResultFollowsTheStatusAndTheTransfer) {
  EXPECT_EQ(log->SendGA4(""), -2);
  EXPECT_EQ(log->SendGA4(nullptr), -2);
  EXPECT_EQ(fakes.ga4.count(), 0u);
  fakes.ga4.answer(200, "fine");
  EXPECT_EQ(log->SendGA4("&en=a"), -1);
  fakes.ga4.answer(500, "");
  EXPECT_EQ(log->SendGA4("&en=a"), -1);
  settings.set("endpoints", "ga4", "http://127.0.0.1:1");
  EXPECT_EQ(log->SendGA4("&en=a"), -3);
}

TEST_F(Ga4, ProxyFileRoutesTheHitThroughTheProxy) {
  std::ofstream(work / "proxy.txt") << fakes.ua.origin().substr(7) << "\r\nsecond line\n";
  fakes.ua.answer(204, "");
  EXPECT_EQ(log->SendGA4("&en=a"), 0);
  EXPECT_EQ(fakes.ga4.count(), 0u);
  ASSERT_EQ(fakes.ua.count(), 1u);
  EXPECT_EQ(fakes.ua.requests()[0].target.rfind(fakes.ga4.origin() + "/g/collect?v=2", 0), 0u);
}

using Collector = WebLogFixture;

// The body holds the common members plus an actions object. The document moves the members under
// common and keeps actions separate. It fills channel with an empty string, leaves is_vip and
// user_id null, and adds os, a 32-character session id and an integer timestamp.
TEST_F(Collector, TheDocumentCarriesTheBodyUnderCommonAndActions) {
  const char* body = R"({"is_new":1,"brand":"PC","model":"PC","product":"Prod & Co","product_version":"",
    "email":"","phone":"","cross_end_id":"abc","rnclid":"abc","source_type":"downloader",
    "tools_version":"2.5.0.0","tools_lang":"fr","kit_type":0,
    "actions":{"event_category":"Download","event_action":"CoreFuncStart","event_label":"null",
               "core_func_name":"FlowError","func_step":0,"event_type":"CoreFuncEvent"},"pid":42})";
  ASSERT_EQ(log->SoftDataReport(body), 0);
  const auto reqs = fakes.collector.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].target, "/collect");
  EXPECT_EQ(reqs[0].headers.at("content-type"), "application/json; charset=utf-8");
  const Json::Value doc = ParseJson(reqs[0].body);
  const Json::Value& c = doc["common"];
  EXPECT_EQ(c["pid"].asInt(), 42);
  EXPECT_EQ(c["product"].asString(), "Prod & Co");
  EXPECT_EQ(c["is_new"].asInt(), 1);
  EXPECT_EQ(c["channel"].asString(), "");
  EXPECT_TRUE(c["is_vip"].isNull());
  EXPECT_TRUE(c["user_id"].isNull());
  EXPECT_EQ(c["cross_end_id"].asString(), "abc");
  EXPECT_EQ(c["os"].asString(), "Win");
  EXPECT_EQ(c["session_id"].asString().size(), 32u);
  EXPECT_EQ(c["tools_lang"].asString(), "fr");
  EXPECT_EQ(doc["actions"]["core_func_name"].asString(), "FlowError");
  EXPECT_FALSE(doc.isMember("start"));
  EXPECT_FALSE(doc.isMember("monitor"));
  EXPECT_TRUE(doc["ts"].isInt64());
  // One session per process.
  ASSERT_EQ(log->SoftDataReport(body), 0);
  // A second report in the same process carries the same session id.
  EXPECT_EQ(ParseJson(fakes.collector.requests()[1].body)["common"]["session_id"], c["session_id"]);
}

// A 503 reply gives 503 - 200 = 303. An unreachable endpoint gives 7, the transfer's own error
// code.
TEST_F(Collector, ResultIsTheStatusMinus200OrTheTransferCode) {
  fakes.collector.answer(503, "");
  EXPECT_EQ(log->SoftDataReport("{}"), 303);
  settings.set("endpoints", "collector", "http://127.0.0.1:1");
  EXPECT_EQ(log->SoftDataReport("{}"), 7);
}

// An empty file named test in the work directory sends the report to the test collector at
// /collector instead.
TEST_F(Collector, ATestMarkerSendsToTheTestCollector) {
  std::ofstream(work / "test") << "";
  ASSERT_EQ(log->SoftDataReport("{}"), 0);
  EXPECT_EQ(fakes.collector.count(), 0u);
  ASSERT_EQ(fakes.collectorTest.count(), 1u);
  EXPECT_EQ(fakes.collectorTest.requests()[0].target, "/collector");
}

// The bodies are empty, not JSON, an array, cut short and null. Each one gives pid 0, an empty
// brand, a null rnclid, no actions and the given timestamp 5.
TEST(CollectorDocument, BodiesThatAreNotObjectsFallBackToEveryDefault) {
  for (const char* body : {"", "not json", "[1,2]", "{\"pid\":", "null"}) {
    const Json::Value doc = weblog::BuildCollectorDocument(body, {"u", "s", "os"}, 5);
    EXPECT_EQ(doc["common"]["pid"].asInt(), 0) << body;
    EXPECT_EQ(doc["common"]["brand"].asString(), "") << body;
    EXPECT_TRUE(doc["common"]["rnclid"].isNull()) << body;
    EXPECT_TRUE(doc["actions"].isNull()) << body;
    EXPECT_EQ(doc["ts"].asInt64(), 5) << body;
  }
}

// monitor_guid becomes guid, monitor_main_pid becomes param.ext.parent_pid and monitor_ext1
// becomes param.ext.ext_others. A start time that is absent is sent as 0.
TEST(CollectorDocument, EntryAndMonitorMembersMakeTheirSections) {
  const Json::Value doc = weblog::BuildCollectorDocument(
      R"({"entry":"e","monitor_type":"crash","monitor_guid":"g","monitor_main_pid":3,"monitor_ext1":"x"})",
      {"u", "s", "os"}, 1);
  EXPECT_EQ(doc["start"]["entry"].asString(), "e");
  EXPECT_EQ(doc["monitor"]["monitor_type"].asString(), "crash");
  EXPECT_EQ(doc["monitor"]["guid"].asString(), "g");
  EXPECT_EQ(doc["monitor"]["param"]["ext"]["parent_pid"].asInt(), 3);
  EXPECT_EQ(doc["monitor"]["param"]["ext"]["ext_others"].asString(), "x");
  EXPECT_EQ(doc["monitor"]["param"]["start_time"].asInt64(), 0);
}

}  // namespace

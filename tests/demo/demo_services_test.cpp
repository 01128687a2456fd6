// The demonstration's fake services: the event names read from what the reporting services
// received, the request logs and their summary, and the services answering where the settings
// file sends the installer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "demo_services.h"
#include "platform/http_get_text.h"
#include "request_log.h"
#include "services/signed_urls.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/endpoints.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The GA4 case expects a URL-decoded name, with %20 becoming a space. Collector bodies give their
// string event_action members. A hit without a name, a body that is not JSON, a non-string action
// and other paths all give no names.
TEST(DemoServices, EventNamesFromGa4HitsAndCollectorDocuments) {
  const struct {
    std::string target, body;
    Names names;
  } cases[] = {
      {"/g/collect?v=2&cid=AB&tid=G-1&ep.qm_action=2.Start%20Install&en=2.Start%20Install&ep.cd1=1", "",
       {"2.Start Install"}},
      {"/g/collect?v=2&cid=AB&tid=G-1", "", {}},
      // The collector document nests the action; members of any depth count, in document order.
      {"/collect", R"({"common":{"v":"2.0"},"events":[{"event_action":"Md5CheckStart"},{"event_action":"ProgramInstall"}]})",
       {"Md5CheckStart", "ProgramInstall"}},
      {"/collect", "not json", {}},
      {"/collect", R"({"event_action": 7})", {}},
      {"/queryDownloader?LanguageId=1033&SoftWareID=113", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(demo::EventNames(c.target, c.body), c.names) << c.target << c.body;
}

TEST(DemoServices, LogsGrowByNewRequestsAndSummarizeInOrder) {
  qmtest::TempDir tmp;
  std::vector<qmtest::HttpRequest> ga4;
  demo::RequestLogs logs(tmp.path());
  // add takes a function that returns every request the service has had so far. This one captures
  // ga4 by reference, so requests pushed later are seen by the next poll.
  logs.add("ga4", [&] { return ga4; });
  logs.add("geo", [] { return std::vector<qmtest::HttpRequest>{}; });
  ga4.push_back({"POST", "/g/collect?en=1.Open", {}, "", -1, -1});
  ASSERT_TRUE(logs.poll());
  ga4.push_back({"POST", "/g/collect?en=2.Start", {}, "", -1, -1});
  // Both a decoded newline in the name and a quoted body containing a line break have to survive
  // the log's format; the summary gives back 3.Line\nbreak.
  ga4.push_back({"POST", "/g/collect?en=3.Line%0Abreak", {}, "body with \"quotes\"\n", -1, -1});
  ASSERT_TRUE(logs.poll());
  // If a poll rewrote requests it had already written, the summary below would count more than 3.
  ASSERT_TRUE(logs.poll());  // nothing new: nothing written twice
  EXPECT_EQ(logs.names(), (Names{"ga4", "geo"}));

  const auto summary = demo::SummarizeLogs(tmp.path(), {"ga4", "geo"});
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].requests, 3u);
  EXPECT_EQ(summary[0].events, (Names{"1.Open", "2.Start", "3.Line\nbreak"}));
  EXPECT_EQ(summary[1].requests, 0u);  // no log: no request
  std::ostringstream printed;
  // PrintSummary writes request in the singular for 1, adds an events line only when there are
  // events, and joins the event names with ", ".
  demo::PrintSummary(printed, {{"update", 1, {}}, {"ga4", 2, {"a", "b"}}});
  EXPECT_EQ(printed.str(), "update: 1 request\nga4: 2 requests\n  events: a, b\n");
}

TEST(DemoServices, AnswerWhereTheSettingsFileSendsTheInstaller) {
  qmtest::TempDir tmp;
  demo::DemoServiceOptions options;
  options.updateReply = "<Downloader><Download_url>{package}/demo/p.exe</Download_url></Downloader>";
  options.packageBytes = std::string(3000, 'p');
  options.packagePath = "/demo/p.exe";
  options.dataSigningKey = "0123456789abcdef";
  demo::DemoServices services(options);
  qmtest::SettingsOverride settings(tmp.path() / "settings");
  // pointAt writes the fake services' addresses into the settings file. The endpoints calls and
  // GetPrivacyUrl below then reach them, and {package} in the update reply is replaced by
  // packageOrigin().
  services.pointAt(settings);
  // A body counts only when HttpGetText returns 0. Otherwise the lambda gives "(failed)", so a
  // refused request compares unequal to any real body.
  const auto get = [](const std::string& url) {
    std::string body;
    return platform::HttpGetText(url, body, {}) == 0 ? body : "(failed)";
  };

  const std::string reply = get(endpoints::UpdatePrimary() + "/queryDownloader?LanguageId=1033&SoftWareID=113");
  EXPECT_EQ(reply, "<Downloader><Download_url>" + services.packageOrigin() + "/demo/p.exe</Download_url></Downloader>");
  EXPECT_EQ(get(services.packageOrigin() + "/demo/p.exe"), options.packageBytes);
  // Only packagePath is served; any other file name under the package origin is refused.
  EXPECT_EQ(get(services.packageOrigin() + "/demo/other.exe"), "(failed)");
  // The data service takes requests signed with the key the settings file gives the installer.
  EXPECT_NE(get(FuntionImpl::GetPrivacyUrl(201)).find("\"lang_code\":\"en\""), std::string::npos);
  // A character appended to the signed URL makes the data service refuse the request.
  EXPECT_EQ(get(FuntionImpl::GetPrivacyUrl(201) + "0"), "(failed)");
  EXPECT_NE(get(endpoints::Geo()).find("\"countryCode\":\"CA\""), std::string::npos);

  demo::RequestLogs logs(tmp.path());
  services.addTo(logs);
  ASSERT_TRUE(logs.poll());
  const auto summary = demo::SummarizeLogs(tmp.path(), logs.names());
  std::map<std::string, std::size_t> counts;
  for (const auto& s : summary) counts[s.service] = s.requests;
  // The counts follow the requests made above: one update query, and two package requests
  // including the refused one. The data service also had two, including the refused one, and geo
  // had one. Nothing reported to ga4.
  EXPECT_EQ(counts["update"], 1u);
  EXPECT_EQ(counts["package"], 2u);
  EXPECT_EQ(counts["data"], 2u);
  EXPECT_EQ(counts["geo"], 1u);
  EXPECT_EQ(counts["ga4"], 0u);
}

}  // namespace

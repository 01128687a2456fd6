// The toolkit list thread against a content service and a geolocation service on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "recording_host.h"
#include "services/companion_list.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

// The key Ab12 from this name appears in every expected request as t=Ab12.
constexpr const wchar_t* kInstaller = L"/downloads/Product_20000000000000000000Ab12.exe";

// Entry 11 is plain. 12's launch_name and 14's install_dir climb out of their folders, and 13 is
// limited to CN|RU. file_size is text here.
const std::string kReply = R"({"status": 0, "msg": "ok", "data": [
  {"pid": 11, "parent_pid": 1, "download": "https://cdn.test/kit/tool.exe", "file_size": "1024",
   "file_md5": "0123456789abcdef0123456789abcdef", "launch_name": "tool.exe", "install_dir": "Tool",
   "country_limit": "", "version": "1.2.0"},
  {"pid": 12, "parent_pid": 1, "download": "https://cdn.test/kit/evil.exe", "launch_name": "..\\..\\evil.exe",
   "install_dir": "Evil", "version": "1"},
  {"pid": 13, "parent_pid": 1, "download": "https://cdn.test/kit/cn.exe", "launch_name": "cn.exe",
   "install_dir": "Cn", "country_limit": "CN|RU", "version": "2"},
  {"pid": 14, "parent_pid": 1, "download": "https://cdn.test/kit/up.exe", "launch_name": "up.exe",
   "install_dir": "../../Startup", "version": "3"}
]})";

class CompanionThread : public ::testing::Test {
 protected:
  // wow64 "0" gives package_type=1 in the request.
  CompanionThread() : m_settings(m_dir.path()), m_host(m_dir.path() / "work") {
    m_host.installerPath = kInstaller;
    m_settings.set("platform", "wow64", "0");
  }
  // Both content endpoints point at one loopback server, with the secondary one under /secondary,
  // so the request target shows which host was chosen.
  void serveContent(const std::string& body) {
    m_content = qmtest::ServerReplying(body, "application/json");
    m_settings.set("endpoints", "content", m_content->origin());
    m_settings.set("endpoints", "content_secondary", m_content->origin() + "/secondary");
  }
  void serveCountry(const std::string& body) {
    m_geo = qmtest::ServerReplying(body, "application/json");
    m_settings.set("endpoints", "geo", m_geo->origin() + "/json");
  }
  // Pids of the stored records, in list order.
  std::vector<int> listedPids() {
    std::vector<int> pids;
    for (const auto& r : m_host.Companions().records()) pids.push_back(r.pid);
    return pids;
  }

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
  servicestest::RecordingHost m_host;
  std::unique_ptr<qmtest::TestHttpServer> m_content;
  std::unique_ptr<qmtest::TestHttpServer> m_geo;
};

TEST_F(CompanionThread, FillsTheFourListsAndSkipsNamesThatLeaveTheirFolder) {
  serveContent(kReply);
  serveCountry(R"({"countryCode": "US"})");
  qmtest::LogCapture log;
  EXPECT_EQ(services::GetSubProgramInfoThreadFunc(m_host), 0);

  ASSERT_EQ(m_content->requestCount(), 1u);
  EXPECT_EQ(m_content->requests()[0].target, "/kitDownloads?t=Ab12&package_type=1");
  EXPECT_EQ(listedPids(), (std::vector<int>{11, 13})) << "12 and 14 refused; 13 kept outside CN and RU";
  services::CompanionLists& lists = m_host.Companions();
  // One install dir is kept per listed record, in the same order: index 0 is Tool and index 1 is
  // Cn.
  ASSERT_EQ(lists.installDirCount(), 2u);
  const services::CompanionRecord tool = *lists.record(0);
  EXPECT_EQ(tool.parent_pid, 1);
  EXPECT_EQ(tool.downloaded, 0);
  EXPECT_EQ(tool.download, L"https://cdn.test/kit/tool.exe");
  EXPECT_EQ(tool.fileSize, L"1024");
  EXPECT_EQ(tool.fileMd5, L"0123456789abcdef0123456789abcdef");
  EXPECT_EQ(tool.launchName, L"tool.exe");
  EXPECT_EQ(lists.downloadUrl(0), L"https://cdn.test/kit/tool.exe");
  // The local file is the work folder plus the download's file name, with the version inserted
  // before its extension.
  EXPECT_EQ(lists.localPath(0), (m_dir.path() / "work" / "tool_1.2.0.exe").wstring());
  EXPECT_EQ(lists.installDir(0), L"Tool");
  EXPECT_EQ(lists.installDir(1), L"Cn");

  // The logged cnt is the reply's entry count, 4, before any entry is refused.
  for (const char* line : {" GetSubProgramInfo start", " GetSubProgramInfo get rnclid success",
                           " GetSubProgramInfo get from url", " GetSubProgramInfo ret code:0, cnt:4",
                           " GetSubProgramInfo skip pid 12: launch_name would leave its folder",
                           " GetSubProgramInfo skip pid 14: install_dir would leave its folder",
                           " GetSubProgramInfo end"})
    EXPECT_TRUE(log.hasLine(line)) << line;
  // The reply's byte count follows "reslength" with no separator.
  EXPECT_TRUE(log.contains(" GetSubProgramInfo finish ret:0, reslength" + std::to_string(kReply.size())));
  EXPECT_TRUE(log.hasLine(" GetSubProgramInfo parse:1, "));
  EXPECT_FALSE(log.contains("the get url is")) << "FullLog is off";
}

TEST_F(CompanionThread, CountryLimitWithholdsOnlyWhereTheCountryIsKnown) {
  struct Case {
    const char* geoReply;  // null: no geolocation service
    std::vector<int> pids;
  };
  // Only an exact upper-case match withholds 13. Lower-case "cn", a failed lookup, text that is
  // not JSON and an unreachable service all keep it.
  const Case cases[] = {
      {R"({"countryCode": "CN"})", {11}},
      {R"({"countryCode": "RU"})", {11}},
      {R"({"countryCode": "cn"})", {11, 13}},
      {R"({"status": "fail"})", {11, 13}},
      {"not json", {11, 13}},
      {nullptr, {11, 13}},
  };
  serveContent(kReply);
  for (const Case& c : cases) {
    // A fresh host per case; the content server stays the same across cases.
    servicestest::RecordingHost host(m_dir.path() / "work");
    host.installerPath = kInstaller;
    if (c.geoReply) {
      serveCountry(c.geoReply);
    } else {
      m_geo.reset();
      // Nothing listens on loopback port 1, so the lookup fails.
      m_settings.set("endpoints", "geo", "http://127.0.0.1:1/json");
    }
    services::GetSubProgramInfoThreadFunc(host);
    std::vector<int> pids;
    for (const auto& r : host.Companions().records()) pids.push_back(r.pid);
    EXPECT_EQ(pids, c.pids) << (c.geoReply ? c.geoReply : "no service");
  }
}

TEST_F(CompanionThread, TheCountryIsAskedOnceForAllLimitedCompanions) {
  // Three entries limited to different countries, each without launch_name or install_dir.
  serveContent(R"({"status":0,"data":[
    {"pid":1,"download":"https://cdn.test/a.exe","country_limit":"DE"},
    {"pid":2,"download":"https://cdn.test/b.exe","country_limit":"FR"},
    {"pid":3,"download":"https://cdn.test/c.exe","country_limit":"US"}]})");
  serveCountry(R"({"countryCode": "FR"})");
  services::GetSubProgramInfoThreadFunc(m_host);
  EXPECT_EQ(listedPids(), (std::vector<int>{1, 3}));
  // One lookup serves all three limits, and the host keeps its answer, FR, which drops only pid 2.
  EXPECT_EQ(m_geo->requestCount(), 1u);
  EXPECT_EQ(m_host.CountryCode().get(), L"FR");
}

TEST_F(CompanionThread, MachineSiteAndFullLogShapeTheRequest) {
  serveContent(R"({"status":0,"data":[]})");
  m_settings.set("platform", "wow64", "1");
  m_host.config.Site_id = 0;
  // A FullLog=1 setting in this file beside the program adds the request address to the log. The
  // file is removed right after the call, so later calls run without it.
  const std::filesystem::path cfg = platform::ProgramPath().parent_path() / "qm_downloader.cfg";
  {
    std::ofstream(cfg) << "[Settings]\nFullLog=1\n";
    qmtest::LogCapture log;
    services::GetSubProgramInfoThreadFunc(m_host);
    std::filesystem::remove(cfg);
    EXPECT_TRUE(log.hasLine(" GetSubProgramInfo the get url is:" + m_content->origin() +
                            "/kitDownloads?t=Ab12&package_type=2"));
    EXPECT_TRUE(log.hasLine(" GetSubProgramInfo ret code:0, cnt:0"));
  }
  // wow64 "1" gives package_type=2.
  EXPECT_EQ(m_content->requests().back().target, "/kitDownloads?t=Ab12&package_type=2");
  EXPECT_EQ(m_host.Companions().installDirCount(), 0u) << "an empty data array lists nothing";
  m_host.config.Site_id = 54;  // a secondary site asks the other host
  services::GetSubProgramInfoThreadFunc(m_host);
  // Site 54 moves the request under the secondary endpoint, and package_type stays 2.
  EXPECT_EQ(m_content->requests().back().target, "/secondary/kitDownloads?t=Ab12&package_type=2");
}

TEST_F(CompanionThread, NoKeyOrNoToolkitMakesNoRequest) {
  serveContent(kReply);
  struct Case {
    bool toolkit;
    std::wstring path;
    std::vector<std::string> lines;
    bool endLine;
  };
  // Not a toolkit stops before "start" is logged. No underscore gives "get separate fail". A
  // 20-character suffix or a suffix beginning with "3" gives "Symbol is empty", and only those two
  // cases log "end".
  const Case cases[] = {
      {false, kInstaller, {" GetSubProgramInfo is not toolkit"}, false},
      {true, L"/downloads/Product.exe", {" GetSubProgramInfo start", " GetSubProgramInfo get separate fail"}, false},
      {true, L"/downloads/Product_20000000000000000000.exe", {" GetSubProgramInfo start", " Symbol is empty"}, true},
      {true, L"/downloads/Product_30000000000000000000Ab12.exe", {" Symbol is empty"}, true},
  };
  for (const Case& c : cases) {
    qmtest::LogCapture log;
    m_host.toolkit = c.toolkit;
    m_host.installerPath = c.path;
    services::GetSubProgramInfoThreadFunc(m_host);
    for (const std::string& line : c.lines) EXPECT_TRUE(log.hasLine(line)) << line;
    EXPECT_EQ(log.hasLine(" GetSubProgramInfo end"), c.endLine) << std::string(c.path.begin(), c.path.end());
  }
  // No case reaches the content server.
  EXPECT_EQ(m_content->requestCount(), 0u);
}

TEST_F(CompanionThread, FailedOrUnreadableRepliesLeaveTheListsEmpty) {
  struct Case {
    std::string body;  // empty: no server
    services::CompanionOutcome outcome;
  };
  // No server gives TransferFailed, while HTML and truncated JSON give BadReply. A JSON array
  // counts as Listed but lists nothing.
  const Case cases[] = {
      {"", services::CompanionOutcome::TransferFailed},
      {"<html>busy</html>", services::CompanionOutcome::BadReply},
      {R"({"status": 0, "data": [)", services::CompanionOutcome::BadReply},
      {"[]", services::CompanionOutcome::Listed},
  };
  for (const Case& c : cases) {
    if (c.body.empty()) {
      // Stops the server and points the endpoint at loopback port 1, where nothing listens.
      m_content.reset();
      m_settings.set("endpoints", "content", "http://127.0.0.1:1");
    } else {
      serveContent(c.body);
    }
    qmtest::LogCapture log;
    // The lists stay empty in every case, and "end" is logged each time.
    const services::CompanionFetch fetch = services::FetchCompanions(m_host);
    EXPECT_EQ(fetch.outcome, c.outcome) << c.body;
    EXPECT_EQ(m_host.Companions().installDirCount(), 0u) << c.body;
    EXPECT_TRUE(log.hasLine(" GetSubProgramInfo end")) << c.body;
  }
}

}  // namespace

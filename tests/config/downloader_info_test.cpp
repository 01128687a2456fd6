/*
 * These tests drive CConfigure's downloader-info query against local HTTP servers and check which
 * endpoint it picks, what it logs and records, and how parseDownloadInfoXml turns the kept
 * Downloader element into fields. The fixture gives each test a settings override with wow64 off,
 * a captured log and an event recorder. PointOriginsAt sends all three endpoint keys to one
 * server, so a test need not know which one a site uses. getDownloadInfoXml fetches and stores the
 * element, and only then does parseDownloadInfoXml read what was stored. A failed fetch therefore
 * leaves the previous element in place for parsing.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/configure.h"
#include "support/log_capture.h"
#include "platform/folders.h"
#include "support/http_test_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "telemetry/event_recorder.h"

namespace fs = std::filesystem;

namespace {

using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::ServerReplying;
using qmtest::TestHttpServer;
using telemetry::RecordedEvent;
using List = std::vector<std::wstring>;


// The local settings file beside this test program, removed before and after.
class LocalSettingsFile {
 public:
  // The file is removed on construction as well, so a copy left by an earlier crashed run cannot
  // turn TestEnv on.
  LocalSettingsFile() : m_path(platform::ProgramPath().parent_path() / "qm_downloader.cfg") { fs::remove_all(m_path); }
  ~LocalSettingsFile() { fs::remove_all(m_path); }
  // trunc replaces the whole file on each write, so consecutive cases never see each other's
  // TestEnv line.
  void write(const std::string& text) const { std::ofstream(m_path, std::ios::trunc) << text; }

 private:
  fs::path m_path;
};

class DownloaderInfo : public ::testing::Test {
 protected:
  // wow64 starts at "0" so queries carry no package_type suffix unless a test turns it on.
  DownloaderInfo() : m_settings(m_dir.path()) { m_settings.set("platform", "wow64", "0"); }

  void PointOriginsAt(const std::string& origin) {
    // All three origins point at the same server, so the query reaches it whatever site or TestEnv
    // setting selects.
    for (const char* key : {"update_primary", "update_secondary", "update_test"}) m_settings.set("endpoints", key, origin);
  }

  // Queries a server that answers with the body and parses what was kept; the parse result.
  int QueryAndParse(CConfigure& config, const std::string& body) {
    // The server lives only for this call; parseDownloadInfoXml then works on the element already
    // stored in config.
    auto server = ServerReplying(body);
    PointOriginsAt(server->origin());
    config.getDownloadInfoXml(true);
    return config.parseDownloadInfoXml();
  }

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
  telemetry::ScopedEventRecorder m_events;
  qmtest::LogCapture m_log;
};

// From the table: site 1 without TestEnv goes to the primary origin and logs "com". Sites 290 and
// 54 go to the secondary origin and log "cn". TestEnv=1 sends any site to the test origin, also
// logged "cn". wow64 appends "&package_type=2". The return value is 0 here because none of these
// bodies holds a Downloader element.
TEST_F(DownloaderInfo, QueryGoesToTheOriginOfTheSiteAndMode) {
  auto primary = ServerReplying("primary");
  auto secondary = ServerReplying("secondary");
  auto test = ServerReplying("test");
  m_settings.set("endpoints", "update_primary", primary->origin());
  m_settings.set("endpoints", "update_secondary", secondary->origin());
  m_settings.set("endpoints", "update_test", test->origin());
  LocalSettingsFile localSettings;

  struct Case {
    int site;
    bool testEnv;
    bool wow64;
    TestHttpServer* server;
    const char* host;
    const char* suffix;
  };
  const Case cases[] = {
      {1, false, true, primary.get(), "com", "&package_type=2"},
      {1, false, false, primary.get(), "com", ""},
      {290, false, false, secondary.get(), "cn", ""},
      {54, false, true, secondary.get(), "cn", "&package_type=2"},
      {290, true, false, test.get(), "cn", ""},
      {1, true, true, test.get(), "cn", "&package_type=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("site " + std::to_string(c.site) + (c.testEnv ? " TestEnv" : "") + (c.wow64 ? " wow64" : ""));
    m_settings.set("platform", "wow64", c.wow64 ? "1" : "0");
    localSettings.write(c.testEnv ? "[Settings]\nTestEnv=1\n" : "[Settings]\nTestEnv=0\n");
    // Counting from the server's previous total isolates this case's request, since servers are
    // shared across cases.
    const std::size_t before = c.server->requestCount();
    m_log.clear();

    CConfigure config;
    config.Language_id = 1033;
    config.Downloader_id = 113;
    config.Site_id = c.site;
    EXPECT_EQ(config.getDownloadInfoXml(true), 0);

    const std::string params = "LanguageId=1033&SoftWareID=113&SiteID=" + std::to_string(c.site) + c.suffix;
    ASSERT_EQ(c.server->requestCount(), before + 1);
    EXPECT_EQ(c.server->requests().back().target, "/queryDownloader?" + params);
    EXPECT_EQ(config.getQueryUrl(), c.server->origin() + "/queryDownloader?" + params);
    const std::vector<std::string> lines = {" GetDownloaderInfo(Sync)...", " getDownloadInfoXml: " + params,
                                            std::string(" GetDownloaderInfo(Sync, ") + c.host + ") return 0, len=" +
                                                std::to_string(c.server == primary.get() ? 7 : c.server == test.get() ? 4 : 9)};
    EXPECT_EQ(m_log.messages(), lines);
  }
  // Exactly one request per case across all three servers, so no query is ever retried or
  // duplicated.
  EXPECT_EQ(primary->requestCount() + secondary->requestCount() + test->requestCount(), std::size(cases));
}

// Only the first complete Downloader element is cut out of the reply and stored; the surrounding
// text and the second element are dropped. Fields the element lacks keep their earlier values, and
// a successful parse returns 1 and sets the load state and source shown.
TEST_F(DownloaderInfo, KeepsTheFirstElementCutFromTheReplyText) {
  CConfigure config;
  config.Software_version = L"1.0";
  config.Download_url = L"https://mirror.example.com/p.exe";
  config.Filesize = 5;
  EXPECT_EQ(QueryAndParse(config, "header text <Downloader><Md5>abc</Md5></Downloader>\r\ntrailer "
                                  "<Downloader><Md5>second</Md5></Downloader>"),
            1);
  EXPECT_EQ(config.getDownloaderXml(), "<Downloader><Md5>abc</Md5></Downloader>");
  EXPECT_EQ(config.Md5, L"abc");
  EXPECT_EQ(config.Software_version, L"1.0");
  EXPECT_EQ(config.Filesize, 5);
  EXPECT_EQ(config.m_nLoadState, 2);
  EXPECT_EQ(config.m_nLoadSource, 1);
  // The list is appended to from whatever Download_url the record holds.
  EXPECT_EQ(config.m_vecRemotePath, List{L"https://mirror.example.com/p.exe"});
}

TEST_F(DownloaderInfo, ParsesEveryFieldOfTheReply) {
  // 300 characters in, 259 kept after parsing.
  const std::string longName(300, 'n');
  const std::string reply =
      "<Downloader>"
      "<Downloader_id>114</Downloader_id><Software_id>abc</Software_id><Site_id> 12</Site_id>"
      "<Software_name>" + longName + "</Software_name>"
      "<Software_version>3.1.4</Software_version>"
      "<Process_name>Demo.exe&#13;&#10;</Process_name>"
      "<Install_url>https://install.example.com</Install_url>"
      "<Download_url>https://mirror.example.com/demo.exe\r\n</Download_url>"
      "<Banner_url>https://banner.example.com</Banner_url>"
      "<Licensefile_url>https://licence.example.com</Licensefile_url>"
      "<Md5>first</Md5><Md5>0123456789abcdef0123456789abcdef</Md5>"
      "<Filesize>8589934592</Filesize>"
      "<Extra_download_url>https://mirror.example.com/\r\ndemo.exe</Extra_download_url>"
      "<Cnet_download_url>https://cnet.example.com&#13;&#10;</Cnet_download_url>"
      "<Md5_extra/>"
      "<Downloader_type>2</Downloader_type>"
      "<Language_id>2052</Language_id><Unknown>ignored</Unknown>"
      "</Downloader>";
  CConfigure config;
  config.Software_id = 5;
  config.Language_id = 1033;
  config.Md5_extra = L"stale";
  ASSERT_EQ(QueryAndParse(config, reply), 1);

  EXPECT_EQ(config.Downloader_id, 114);
  // The value "abc" is not a number, so the field keeps the 5 set before the query.
  EXPECT_EQ(config.Software_id, 5) << "an integer that is no number leaves the field";
  // A leading space before the digits is accepted, so " 12" parses as 12.
  EXPECT_EQ(config.Site_id, 12);
  // Language_id stays 1033 even though the reply has a Language_id element, so the parse does not
  // set that field.
  EXPECT_EQ(config.Language_id, 1033) << "the reply carries no language";
  EXPECT_EQ(config.Software_name, std::wstring(259, L'n'));
  EXPECT_EQ(config.Software_version, L"3.1.4");
  EXPECT_EQ(config.Process_name, L"Demo.exe");
  EXPECT_EQ(config.Install_url, L"https://install.example.com");
  EXPECT_EQ(config.Download_url, L"https://mirror.example.com/demo.exe");
  EXPECT_EQ(config.Banner_url, L"https://banner.example.com");
  EXPECT_EQ(config.Licensefile_url, L"https://licence.example.com");
  EXPECT_EQ(config.Md5, L"0123456789abcdef0123456789abcdef") << "a later element wins";
  EXPECT_EQ(config.Filesize, 8589934592LL);
  EXPECT_EQ(config.Extra_download_url, L"https://mirror.example.com/demo.exe");
  // The character references decode to CR LF. Process_name, Download_url and Extra_download_url
  // have line breaks removed, even mid-address; this field keeps them.
  EXPECT_EQ(config.Cnet_download_url, L"https://cnet.example.com\r\n") << "only three fields lose line breaks";
  // An empty self-closing element clears the old value rather than leaving "stale".
  EXPECT_EQ(config.Md5_extra, L"");
  EXPECT_EQ(config.Downloader_type, 2);
  // The same address twice: no duplicate test.
  EXPECT_EQ(config.m_vecRemotePath,
            (List{L"https://mirror.example.com/demo.exe", L"https://mirror.example.com/demo.exe"}));
}

// getDownloadInfoXml returns 1 only when it finds an opening tag followed by a closing tag. A
// mismatched inner tag still counts as found but then fails to parse. Every case leaves the load
// state at 1 and Md5 empty.
TEST_F(DownloaderInfo, UnusableRepliesLeaveTheRecordNotLoaded) {
  struct Case {
    const char* name;
    const char* reply;
    int found;
  };
  const Case cases[] = {
      {"no element", "<html>busy</html>", 0},
      {"no closing tag", "<Downloader><Md5>x</Md5>", 0},
      {"closing tag first", "</Downloader><Downloader>", 0},
      {"empty body", "", 0},
      {"malformed element", "<Downloader><Md5>x</Md6></Downloader>", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = ServerReplying(c.reply);
    PointOriginsAt(server->origin());
    CConfigure config;
    config.m_nLoadSource = 2;
    EXPECT_EQ(config.getDownloadInfoXml(false), c.found);
    EXPECT_EQ(config.parseDownloadInfoXml(), 0);
    EXPECT_EQ(config.m_nLoadState, 1);
    EXPECT_EQ(config.m_nLoadSource, 2) << "a failed parse leaves the source";
    EXPECT_TRUE(config.Md5.empty());
  }
}

// A reply without a closing tag returns 0 and does not overwrite the stored element. A later parse
// therefore restores "older".
TEST_F(DownloaderInfo, AFailedQueryKeepsTheOlderElement) {
  CConfigure config;
  ASSERT_EQ(QueryAndParse(config, "<Downloader><Md5>older</Md5></Downloader>"), 1);
  auto server = ServerReplying("<Downloader><Md5>newer</Md5>");
  PointOriginsAt(server->origin());
  EXPECT_EQ(config.getDownloadInfoXml(true), 0);
  EXPECT_EQ(config.getDownloaderXml(), "<Downloader><Md5>older</Md5></Downloader>");
  config.Md5.clear();
  EXPECT_EQ(config.parseDownloadInfoXml(), 1);
  EXPECT_EQ(config.Md5, L"older");
}

// The server promises 1000 bytes, sends 40 and closes. The logged transfer result is nonzero, yet
// the function returns 1 because the text received holds a whole element; the log's "return" and
// the function's result are separate values.
TEST_F(DownloaderInfo, AWholeElementInAPartReplyIsUsed) {
  TestHttpServer server([](const HttpRequest&, HttpConnection& conn) {
    conn.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<Downloader><Md5>part</Md5></Downloader>");
    conn.close();
  });
  PointOriginsAt(server.origin());
  CConfigure config;
  EXPECT_EQ(config.getDownloadInfoXml(true), 1);
  EXPECT_TRUE(m_log.hasLine(" GetDownloaderInfo(Sync, com) return 18, len=40"));
  EXPECT_EQ(config.parseDownloadInfoXml(), 1);
  EXPECT_EQ(config.Md5, L"part");
}

// The sync failure case records a FlowError and then a SyncGetCbsTime event. The async refused
// case records only AsyncGetCbsTime, with no FlowError. The answered case records only the time,
// with label "0". len 37 is the length of the served element.
TEST_F(DownloaderInfo, ReportsFailuresAndTheQueryTime) {
  auto server = ServerReplying("<Downloader><Md5>m</Md5></Downloader>");
  int closedPort;
  {
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    // The server is destroyed at the end of the block, so connections to its port are refused.
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    std::string origin;
    bool sync;
    int result;
    std::vector<RecordedEvent> events;
  };
  const Case cases[] = {
      // A name with an empty label fails inside the resolver, without asking any name server.
      {"host not resolved", "http://a..b", true, 6,
       {{"Other", "FlowError", "DL003", false}, {"Other", "SyncGetCbsTime", "0", false}}},
      {"refused", "http://127.0.0.1:" + std::to_string(closedPort), false, 7,
       {{"Other", "AsyncGetCbsTime", "0", false}}},
      {"answered", server->origin(), true, 0, {{"Other", "SyncGetCbsTime", "0", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointOriginsAt(c.origin);
    m_events.clear();
    m_log.clear();
    CConfigure config;
    config.getDownloadInfoXml(c.sync);
    EXPECT_EQ(m_events.events(), c.events);
    const std::string mode = c.sync ? "Sync" : "Async";
    EXPECT_TRUE(m_log.hasLine(" GetDownloaderInfo(" + mode + ")..."));
    EXPECT_TRUE(m_log.hasLine(" GetDownloaderInfo(" + mode + ", com) return " + std::to_string(c.result) + ", len=" +
                               (c.result == 0 ? "37" : "0")));
  }
}

// A listener whose accept queue is full drops further connection attempts, so the client's
// 3-second connect time-out runs out (the only time-out it can reach without a real wait of 10 s).
TEST_F(DownloaderInfo, ReportsATimedOutQuery) {
  // Listening with a backlog of 0 and making one filler connection that is never accepted leaves
  // further connects unanswered. That is how the 3-second time-out is reached.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t len = sizeof addr;
  // The socket was bound to port 0, so getsockname reveals the port the system assigned.
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const int filler = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  PointOriginsAt("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
  CConfigure config;
  EXPECT_EQ(config.getDownloadInfoXml(true), 0);
  close(filler);
  close(listener);
  const auto events = m_events.events();
  ASSERT_EQ(events.size(), 2u);
  // A time-out records flow error DL002 first and then the query time, which is 3 here.
  EXPECT_EQ(events[0], (RecordedEvent{"Other", "FlowError", "DL002", false}));
  EXPECT_EQ(events[1].action, "SyncGetCbsTime");
  EXPECT_EQ(events[1].label, "3");
  EXPECT_TRUE(m_log.hasLine(" GetDownloaderInfo(Sync, com) return 28, len=0"));
}

// Integer elements take plain decimal text that fits the field; anything else leaves the field.
TEST_F(DownloaderInfo, IntegersTakeOnlyPlainDecimalsThatFit) {
  // An integer field takes only values inside its own range. 2147483648 fits Filesize's 64-bit
  // field but not Software_id, which stays 7. Surrounding whitespace and a minus sign are
  // accepted; hex, a plus sign, trailing letters, an inner space or empty text leave both fields
  // unchanged.
  struct Case {
    const char* text;
    int softwareId;           // from 7
    std::int64_t filesize;    // from 5
  } cases[] = {
      {"42", 42, 42},
      {" 43\n", 43, 43},
      {"-1", -1, -1},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", 7, 2147483648LL},
      {"-2147483649", 7, -2147483649LL},
      {"9223372036854775807", 7, 9223372036854775807LL},
      {"12345678901234567890", 7, 5},
      {"0x10", 7, 5},
      {"12abc", 7, 5},
      {"+3", 7, 5},
      {"1 2", 7, 5},
      {"", 7, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CConfigure config;
    config.Software_id = 7;
    config.Filesize = 5;
    ASSERT_EQ(QueryAndParse(config, std::string("<Downloader><Software_id>") + c.text + "</Software_id><Filesize>" +
                                        c.text + "</Filesize></Downloader>"),
              1);
    EXPECT_EQ(config.Software_id, c.softwareId);
    EXPECT_EQ(config.Filesize, c.filesize);
  }
}

}  // namespace

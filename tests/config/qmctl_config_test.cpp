/*
 * Runs the qmctl config command as a child process against local HTTP test servers and checks what
 * it writes. A fixture gives each test a temporary directory and a settings override whose
 * endpoint keys point at a test server, so the query for the download record reaches a local
 * reply. Standard output is reduced to bare log messages and compared with the query lines
 * followed by printContent's record lines, which makes the logging order part of what is checked.
 * Further tests cover text encoding, another skin package, error exits, JSON output and a missing
 * settings file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <json/json.h>

#include "layout_fixture.h"
#include "run_process.h"
#include "support/http_test_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "zip_fixture.h"

namespace fs = std::filesystem;

namespace {

using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::ServerReplying;
using qmtest::TestHttpServer;
using Lines = std::vector<std::string>;


// The messages of the log lines on standard output, without date, time and thread.
Lines Messages(const std::string& out) {
  Lines messages;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // The message starts after the first ") " that follows the thread marker, and it keeps its own
    // leading space. For "x--[Thread](4)  Configure" the result is " Configure". A line without
    // the marker or its closing part is kept whole behind an <unformatted> prefix, so it still
    // fails comparisons visibly.
    const std::size_t thread = line.find("--[Thread](");
    const std::size_t close = thread == std::string::npos ? thread : line.find(") ", thread);
    messages.push_back(close == std::string::npos ? "<unformatted> " + line : line.substr(close + 2));
  }
  return messages;
}

// These are the three lines logged around the synchronous query: the parameters sent, then the
// host tag with the query's result code and the reply length in bytes.
Lines QueryLines(const std::string& params, const std::string& host, int result, std::size_t length) {
  return {" GetDownloaderInfo(Sync)...", " getDownloadInfoXml: " + params,
          " GetDownloaderInfo(Sync, " + host + ") return " + std::to_string(result) + ", len=" + std::to_string(length)};
}

// The first list is taken by value so the copy can be appended to and returned.
Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// m_dir is declared before m_settings, and members are initialised in declaration order, so the
// constructor can pass m_dir's path to m_settings. Swapping the declarations would read a path
// that has not been constructed yet.
class QmctlConfig : public ::testing::Test {
 protected:
  QmctlConfig() : m_settings(m_dir.path()) { m_settings.set("platform", "wow64", "0"); }

  // All three endpoint keys get the same origin, so the request reaches the server whichever key
  // the command uses.
  void PointOriginsAt(const std::string& origin) {
    for (const char* key : {"update_primary", "update_secondary", "update_test"}) m_settings.set("endpoints", key, origin);
  }

  // The child runs in the temporary directory with the extra arguments after "config"; env holds
  // the variables given to it.
  configtest::ProcessResult Run(const std::vector<std::string>& extraArgs = {},
                                const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> argv = {QMCTL_PATH, "config"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    return configtest::RunProcess(argv, env, m_dir.path());
  }

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
};

// The carriage return and line feed inside Download_url do not appear in the printed address. The
// query uses the identifiers of the embedded record, and len is the full size of the reply.
TEST_F(QmctlConfig, PrintsTheRecordOfTheServerReply) {
  const std::string reply =
      "<?xml version=\"1.0\"?>\n<Downloader>\n"
      "  <Downloader_id>113</Downloader_id>\n  <Software_id>555</Software_id>\n  <Site_id>1</Site_id>\n"
      "  <Software_name>Demo Studio Pro</Software_name>\n  <Software_version>2.5.0.1</Software_version>\n"
      "  <Process_name>DemoStudio.exe</Process_name>\n  <Install_url>https://install.example.com/</Install_url>\n"
      "  <Download_url>https://mirror.example.com/demo_setup.exe\r\n</Download_url>\n"
      "  <Banner_url>https://banner.example.com/</Banner_url>\n"
      "  <Licensefile_url>https://licence.example.com/</Licensefile_url>\n"
      "  <Md5>0123456789abcdef0123456789abcdef</Md5>\n  <Filesize>123456789</Filesize>\n"
      "  <Extra_download_url>https://cdn.example.com/demo_setup.exe</Extra_download_url>\n"
      "  <Cnet_download_url>https://cnet.example.com/</Cnet_download_url>\n"
      "  <Md5_extra>fedcba9876543210fedcba9876543210</Md5_extra>\n  <Downloader_type>1</Downloader_type>\n"
      "</Downloader>\n";
  auto server = ServerReplying(reply);
  PointOriginsAt(server->origin());

  const auto result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  ASSERT_EQ(server->requestCount(), 1u);
  EXPECT_EQ(server->requests()[0].target, "/queryDownloader?LanguageId=1033&SoftWareID=113&SiteID=1");
  const configtest::PrintedRecord printed{"XML",
                                          "123456789",
                                          "113",
                                          "555",
                                          "1",
                                          "1033",
                                          "Demo Studio Pro",
                                          "2.5.0.1",
                                          "https://mirror.example.com/demo_setup.exe",
                                          "0123456789abcdef0123456789abcdef",
                                          "DemoStudio.exe",
                                          "https://install.example.com/",
                                          "https://banner.example.com/",
                                          "https://licence.example.com/",
                                          "https://cdn.example.com/demo_setup.exe",
                                          "https://cnet.example.com/",
                                          "fedcba9876543210fedcba9876543210"};
  EXPECT_EQ(Messages(result.out),
            Concat(QueryLines("LanguageId=1033&SoftWareID=113&SiteID=1", "com", 0, reply.size()),
                   configtest::PrintContentLines(printed)));
}

TEST_F(QmctlConfig, FallsBackToTheEmbeddedRecord) {
  // A server is started and destroyed only to obtain a port on which nothing listens.
  int closedPort;
  {
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    const char* reply;  // null: nothing listens
    int result;
  };
  // An unreachable server logs result 7 with length 0. Replies that arrive but hold no usable
  // Downloader element log 0 and their own length. In every case the command exits 3 and prints
  // the shipped fallback record.
  const Case cases[] = {
      {"server unreachable", nullptr, 7},
      {"no closing tag", "<Downloader><Md5>0123</Md5>", 0},
      {"no element", "<html>maintenance</html>", 0},
      {"malformed element", "<Downloader><Md5>0123</Md6></Downloader>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row's server is released when the row ends, and PointOriginsAt overwrites the previous
    // origin.
    std::unique_ptr<TestHttpServer> server;
    if (c.reply) {
      server = ServerReplying(c.reply);
      PointOriginsAt(server->origin());
    } else {
      PointOriginsAt("http://127.0.0.1:" + std::to_string(closedPort));
    }
    const auto result = Run();
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(Messages(result.out),
              Concat(QueryLines("LanguageId=1033&SoftWareID=113&SiteID=1", "com", c.result,
                                c.reply ? std::string(c.reply).size() : 0),
                     configtest::PrintContentLines(configtest::ShippedFallbackRecord())));
  }
}

// Software_name is sent as UTF-8 and the other two fields as GBK bytes, yet all three print as the
// GBK bytes. The name is therefore converted to the locale's code page, while the others pass
// through unchanged. The test is skipped where localedef cannot build the locale.
TEST_F(QmctlConfig, SoftwareNameIsUtf8AndOtherTextsUseTheCodePage) {
  // A GBK locale made for this test: the code page of the Chinese systems the log texts are for.
  const fs::path locales = m_dir.path() / "locales";
  fs::create_directories(locales);
  const auto made = configtest::RunProcess({"localedef", "-i", "zh_CN", "-f", "GBK", (locales / "zh_CN.GBK").string()},
                                           {}, m_dir.path());
  if (made.exitCode != 0) GTEST_SKIP() << "cannot make a GBK locale: " << made.err;

  const std::string utf8 = "\xE6\xBC\x94\xE7\xA4\xBA";  // the same two characters in UTF-8 ...
  const std::string gbk = "\xD1\xDD\xCA\xBE";           // ... and in GBK
  auto server = ServerReplying("<Downloader><Software_name>" + utf8 + "</Software_name><Software_version>" + gbk +
                               "</Software_version><Process_name>" + gbk + ".exe</Process_name></Downloader>");
  PointOriginsAt(server->origin());

  const auto result = Run({}, {{"LOCPATH", locales.string()}, {"LC_ALL", "zh_CN.GBK"}});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const Lines messages = Messages(result.out);
  // Twenty messages are 3 query lines plus 17 record lines, so record line k sits at index 3+k:
  // the source at 3, the name at 3+6=9, the version at 10 and the process name at 3+10=13.
  ASSERT_EQ(messages.size(), 20u) << result.out;
  EXPECT_EQ(messages[3], " Configure Load From XML! ");
  EXPECT_EQ(messages[9], " [Software Name]: " + gbk);
  EXPECT_EQ(messages[10], " [Software Version]: " + gbk);
  EXPECT_EQ(messages[13], " [Process Name]: " + gbk + ".exe");
}

// This package sets site 290 and language 2052. Separate primary and secondary servers show that
// this site queries only update_secondary and logs host cn. Both servers reply empty, which gives
// result 0 with len 0, exit 3 and a fallback built from this skin's labels.
TEST_F(QmctlConfig, ReadsAnotherSkinPackage) {
  const std::string configure =
      "\xEF\xBB\xBF<Window><VerticalLayout name=\"Product_config\">"
      "<Label name=\"Downloader_id\" text=\"7\" /><Label name=\"Site_id\" text=\"290\" />"
      "<Label name=\"Language_id\" text=\"2052\" /><Label name=\"Software_name\" text=\"Other\" />"
      "<Label name=\"Download_url\" text=\"https://mirror.example.com/other.exe\" />"
      "</VerticalLayout></Window>";
  const std::string zip = kittest::MakeZip(
      {{"InstallMainWnd.xml", "<Window size=\"650,560\"><VerticalLayout><Include source=\"Configure/configure.xml\" />"
                              "</VerticalLayout></Window>"},
       {"configure/configure.xml", configure}});
  const fs::path skin = m_dir.path() / "other.zip";
  std::ofstream(skin, std::ios::binary) << zip;

  auto primary = ServerReplying("");
  auto secondary = ServerReplying("");
  m_settings.set("endpoints", "update_primary", primary->origin());
  m_settings.set("endpoints", "update_secondary", secondary->origin());
  m_settings.set("endpoints", "update_test", primary->origin());

  const auto result = Run({"--skin", skin.string()});
  EXPECT_EQ(result.exitCode, 3) << result.err;
  EXPECT_EQ(primary->requestCount(), 0u);
  ASSERT_EQ(secondary->requestCount(), 1u);
  EXPECT_EQ(secondary->requests()[0].target, "/queryDownloader?LanguageId=2052&SoftWareID=7&SiteID=290");
  // Fields left unset stay empty strings, and softwareId is "0" because the package has no
  // Software_id label.
  configtest::PrintedRecord fallback;
  fallback.source = "File";
  fallback.filesize = "0";
  fallback.downloaderId = "7";
  fallback.softwareId = "0";
  fallback.siteId = "290";
  fallback.languageId = "2052";
  fallback.name = "Other";
  fallback.downloadUrl = "https://mirror.example.com/other.exe";
  EXPECT_EQ(Messages(result.out), Concat(QueryLines("LanguageId=2052&SoftWareID=7&SiteID=290", "cn", 0, 0),
                                         configtest::PrintContentLines(fallback)));
}

// Each bad package exits 1 with an empty standard output and a standard error that starts with the
// message. rfind at position 0 is a prefix test, which leaves the text after the nowindow
// message's trailing colon unchecked. No row sends a request to the server, and --skin without a
// value exits 2.
TEST_F(QmctlConfig, AnUnreadableSkinEndsWithAMessage) {
  std::ofstream(m_dir.path() / "junk.zip") << "not a zip archive";
  const std::string noWindow = kittest::MakeZip({{"configure/configure.xml", "<Window />"}});
  std::ofstream(m_dir.path() / "nowindow.zip", std::ios::binary) << noWindow;
  auto server = ServerReplying("");
  PointOriginsAt(server->origin());

  fs::create_directories(m_dir.path() / "folder.zip");
  struct Case {
    const char* file;
    std::string message;
  };
  const Case cases[] = {
      {"missing.zip", "qmctl config: --skin " + (m_dir.path() / "missing.zip").string() + ": No such file or directory"},
      {"folder.zip", "qmctl config: --skin " + (m_dir.path() / "folder.zip").string() + ": Is a directory"},
      {"junk.zip", "qmctl config: the skin package is not a readable zip archive"},
      {"nowindow.zip", "qmctl config: cannot build InstallMainWnd.xml from the skin: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto result = Run({"--skin", (m_dir.path() / c.file).string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
  EXPECT_EQ(server->requestCount(), 0u);
  EXPECT_EQ(Run({"--skin"}).exitCode, 2);
}

// Scripts read the record as JSON: nothing else on standard output, the exit code says its source.
TEST_F(QmctlConfig, JsonRecordAndItsSource) {
  // The name carries UTF-8 bytes and double quotes, which must come back as the same bytes after
  // JSON escaping.
  auto server = ServerReplying(
      "<Downloader><Downloader_id>113</Downloader_id><Software_id>555</Software_id><Site_id>1</Site_id>"
      "<Software_name>Demo \xE6\xBC\x94\xE7\xA4\xBA \"Pro\"</Software_name><Filesize>123456789</Filesize>"
      "<Download_url>https://mirror.example.com/demo_setup.exe</Download_url>"
      "<Md5>0123456789abcdef0123456789abcdef</Md5></Downloader>");
  int closedPort;
  {
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    std::string origin;
    int exit;
    const char* source;
  };
  // Source "server" goes with exit 0 and an empty standard error. Source "embedded" goes with exit
  // 3 and a single notice line on standard error.
  const Case cases[] = {
      {"server reply", server->origin(), 0, "server"},
      {"server unreachable", "http://127.0.0.1:" + std::to_string(closedPort), 3, "embedded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointOriginsAt(c.origin);
    const auto result = Run({"--json"});
    EXPECT_EQ(result.exitCode, c.exit) << result.err;
    Json::Value record;
    std::string errors;
    std::istringstream in(result.out);
    // Parsing the whole of standard output succeeds only if the JSON document is the only thing
    // written there.
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &record, &errors)) << errors << result.out;
    EXPECT_EQ(record["source"].asString(), c.source);
    if (c.exit == 0) {
      EXPECT_EQ(record["Downloader_id"].asInt(), 113);
      EXPECT_EQ(record["Software_id"].asInt(), 555);
      EXPECT_EQ(record["Filesize"].asInt64(), 123456789);
      EXPECT_EQ(record["Software_name"].asString(), "Demo \xE6\xBC\x94\xE7\xA4\xBA \"Pro\"");
      EXPECT_EQ(record["Download_url"].asString(), "https://mirror.example.com/demo_setup.exe");
      EXPECT_EQ(record["Md5"].asString(), "0123456789abcdef0123456789abcdef");
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(record["Downloader_id"].asInt(), 113);  // the shipped record
      EXPECT_EQ(result.err, "qmctl config: the update server's reply was not used; this is the embedded record\n");
    }
    // These keys must exist even when the reply lacks them, so scripts can read them without
    // checking first.
    for (const char* key : {"Software_version", "Md5_extra", "Extra_download_url", "Process_name", "Language_id"})
      EXPECT_TRUE(record.isMember(key)) << key;
  }
}

TEST_F(QmctlConfig, AMissingSettingsFileIsAWarning) {
  int closedPort;
  {
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    closedPort = gone.port();
  }
  PointOriginsAt("http://127.0.0.1:" + std::to_string(closedPort));
  const std::string missing = (m_dir.path() / "nothing.ini").string();
  const auto result = Run({"--json"}, {{"QM_SETTINGS_FILE", missing}});
  // A settings file that does not exist only produces a warning, checked as the first line of
  // standard error. find('\n') returning npos makes substr take the whole text when there is no
  // newline.
  EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
            "qmctl: warning: QM_SETTINGS_FILE names " + missing +
                ", which is not a readable file; built-in settings apply");
  // The built-in addresses point nowhere: the embedded record is used.
  EXPECT_EQ(result.exitCode, 3) << result.err;
}

}  // namespace

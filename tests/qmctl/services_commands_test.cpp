// qmctl companions, country and proxy against services on loopback: results on standard output,
// log lines and causes on standard error, exit codes.
#include <gtest/gtest.h>
#include <json/json.h>

#include "support/environment.h"
#include "support/http_test_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

using qmctltest::ToolProcess;

// dir must stay declared before settings: members are built in declaration order, and settings'
// initializer reads dir.path(). The constructor body runs after both exist, so the override file
// is already there when wow64 is set.
class QmctlServices : public ::testing::Test {
 protected:
  QmctlServices() { settings.set("platform", "wow64", "1"); }
  // Drops trailing newlines, then returns the text after the last remaining one. For "a\nb\n\n"
  // that gives "b". With no newline at all, rfind returns npos, npos + 1 wraps to 0, and the whole
  // text is returned.
  std::string lastErrLine(const ToolProcess& tool) const {
    std::string err = tool.err();
    while (!err.empty() && err.back() == '\n') err.pop_back();
    return err.substr(err.rfind('\n') + 1);
  }
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings{dir.path() / "settings"};
};

// The loopback server sends two entries. Only pid 11 may appear on standard output, because pid
// 12's install_dir ".." is rejected and only logged on standard error.
TEST_F(QmctlServices, CompanionsPrintsTheAcceptedOnesAsJson) {
  auto content = qmtest::ServerReplying(R"({"status": 0, "msg": "", "data": [
    {"pid": 11, "parent_pid": 7, "download": "https://cdn.test/kit/tool.exe", "file_size": "1024",
     "file_md5": "0123456789abcdef0123456789abcdef", "launch_name": "tool.exe", "install_dir": "Tool",
     "version": "1.2.0"},
    {"pid": 12, "parent_pid": 7, "download": "https://cdn.test/kit/x.exe", "install_dir": "..", "version": "1"}]})",
                                        "application/json");
  settings.set("endpoints", "content", content->origin());
  ToolProcess tool(dir.path());
  ASSERT_EQ(tool.run({"companions", "--installer-name", "Demo_20000000000000000000Zz99.exe"}), 0) << tool.err();
  // The query's t value comes from the installer name given, which ends in Zz99 here; the service
  // is only reached when that name has this shape.
  EXPECT_EQ(content->requests().at(0).target, "/kitDownloads?t=Zz99&package_type=2");

  Json::Value list;
  std::string errors;
  const std::string out = tool.out();
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  ASSERT_TRUE(reader->parse(out.data(), out.data() + out.size(), &list, &errors)) << out;
  ASSERT_TRUE(list.isArray());
  ASSERT_EQ(list.size(), 1u) << out;
  const Json::Value& c = list[0];
  EXPECT_EQ(c["pid"].asInt(), 11);
  EXPECT_EQ(c["parent_pid"].asInt(), 7);
  EXPECT_EQ(c["download"].asString(), "https://cdn.test/kit/tool.exe");
  // local_path is not in the reply, so the tool adds it: it ends in the launch name with the
  // version placed before the extension.
  EXPECT_TRUE(c["local_path"].asString().ends_with("/tool_1.2.0.exe")) << c["local_path"].asString();
  EXPECT_EQ(c["install_dir"].asString(), "Tool");
  EXPECT_EQ(c["launch_name"].asString(), "tool.exe");
  EXPECT_EQ(c["version"].asString(), "1.2.0");
  EXPECT_EQ(c["file_size"].asString(), "1024");
  EXPECT_EQ(c["file_md5"].asString(), "0123456789abcdef0123456789abcdef");
  // Nine keys means the eight fields checked from the reply plus the added local_path, so no other
  // field, reply or invented, is passed through.
  EXPECT_EQ(c.size(), 9u);
  // Log lines are matched with a leading space, so they are found after whatever prefix each log
  // line carries.
  EXPECT_NE(tool.err().find(" GetSubProgramInfo skip pid 12: install_dir would leave its folder"), std::string::npos);
  EXPECT_NE(tool.err().find(" GetSubProgramInfo end"), std::string::npos);
}

// Port 1 on loopback refuses connections, so the first case fails at the request with exit 1,
// naming the full URL and the curl code. An installer name without the expected suffix ends with 4
// before any request, and argument mistakes end with 2. No case may print anything on standard
// output.
TEST_F(QmctlServices, CompanionsFailuresAndUsage) {
  settings.set("endpoints", "content", "http://127.0.0.1:1");
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string lastErr;
  };
  const Case cases[] = {
      {{"companions", "--installer-name", "Demo_20000000000000000000Zz99.exe"},
       1,
       "qmctl companions: http://127.0.0.1:1/kitDownloads?t=Zz99&package_type=2: connection refused (curl 7)"},
      {{"companions", "--installer-name", "Demo.exe"}, 4, ""},
      {{"companions"}, 2, ""},
      {{"companions", "--installer-name"}, 2, ""},
      {{"companions", "--name", "x"}, 2, ""},
  };
  for (const Case& c : cases) {
    ToolProcess tool(dir.path());
    EXPECT_EQ(tool.run(c.args), c.exit) << c.args.size() << tool.err();
    EXPECT_EQ(tool.out(), "");
    if (!c.lastErr.empty()) {
      EXPECT_EQ(lastErrLine(tool), c.lastErr);
    }
  }
  // The missing-value message is the first line of standard error, while the cases above compare
  // only the last line.
  ToolProcess usage(dir.path());
  EXPECT_EQ(usage.run({"companions", "--installer-name"}), 2);
  EXPECT_EQ(usage.firstErrLine(), "qmctl: --installer-name needs a value");
}

// The verdict comes from the countryCode in the reply. The match is case-sensitive: "CN" is
// excluded but "cn" is allowed. A reply without the code, or no service at all, ends with 1 and a
// last error line starting "qmctl country: ".
TEST_F(QmctlServices, CountryAgainstTheEmbeddedForbiddenList) {
  struct Case {
    std::string reply;  // empty: no service
    int exit;
    std::string out;
  };
  const Case cases[] = {
      {R"({"countryCode": "CN"})", 0, "CN excluded\n"},
      {R"({"countryCode": "US"})", 0, "US allowed\n"},
      {R"({"countryCode": "cn"})", 0, "cn allowed\n"},
      {R"({"status": "fail"})", 1, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<qmtest::TestHttpServer> geo;
    // Each case gets its own server, freed at the end of the iteration; a case without a server
    // points the setting at port 1, where nothing listens.
    if (!c.reply.empty()) geo = qmtest::ServerReplying(c.reply, "application/json");
    settings.set("endpoints", "geo", geo ? geo->origin() + "/json" : "http://127.0.0.1:1/json");
    ToolProcess tool(dir.path());
    EXPECT_EQ(tool.run({"country"}), c.exit) << c.reply << tool.err();
    EXPECT_EQ(tool.out(), c.out) << c.reply;
    if (c.exit != 0) {
      EXPECT_EQ(lastErrLine(tool).rfind("qmctl country: ", 0), 0u) << tool.err();
    }
  }
}

// Both spellings of each variable are cleared so that only the two lowercase ones set below reach
// the tool. The comma-separated no_proxy list is printed, and logged, with semicolons.
TEST_F(QmctlServices, ProxyPrintsTheItemsAndTheResult) {
  for (const char* name : {"auto_proxy", "AUTO_PROXY", "https_proxy", "HTTPS_PROXY", "HTTP_PROXY", "NO_PROXY"})
    qmtest::UnsetEnv(name);
  qmtest::SetEnv("http_proxy", "proxy.test:3128");
  qmtest::SetEnv("no_proxy", "localhost,127.0.0.1");
  ToolProcess tool(dir.path());
  const int exit = tool.run({"proxy"});
  // The child received its own copy of the environment when it was spawned, so the variables can
  // be removed as soon as it ends, before the checks, and later tests in this process do not see
  // them.
  qmtest::UnsetEnv("http_proxy");
  qmtest::UnsetEnv("no_proxy");
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(tool.out(),
            "script:       (not set)\n"
            "proxy server: proxy.test:3128\n"
            "bypass:       localhost;127.0.0.1\n"
            "result:       3\n");
  EXPECT_NE(tool.err().find(" Proxy info3: localhost;127.0.0.1"), std::string::npos) << tool.err();
  ToolProcess bad(dir.path());
  // An argument after proxy is a usage error, exit 2.
  EXPECT_EQ(bad.run({"proxy", "extra"}), 2);
}

}  // namespace

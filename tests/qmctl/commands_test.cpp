// The tool as a user meets it: command lines, exit codes and the first line on standard error.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/qmctl/usage.h"
#include "support/http_test_server.h"
#include "support/nginx_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "support/tls_fixture.h"
#include "system/text_helpers.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using qmctltest::ToolProcess;
using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

class QmctlCommands : public ::testing::Test {
 protected:
  // Every test in this fixture runs with the network setting "network_alive" forced to "1".
  QmctlCommands() { settings.set("platform", "network_alive", "1"); }
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings{dir.path() / "settings"};
};

TEST_F(QmctlCommands, ExitCodeAndFirstErrorLine) {
  // 3 × 1048576 + 77 = 3145805 bytes, so the file does not end on a whole number of MiB.
  const std::string data = qmctltest::PatternBytes(3 * 1048576 + 77);
  const std::string md5 = FuntionImpl::Md5Hex(data);
  TestHttpServer server([&](const HttpRequest& req, HttpConnection& conn) {
    if (req.target == "/pkg.bin") return qmtest::ServeFileBytes(req, conn, data);
    if (req.target == "/to-ftp.bin")
      return (void)conn.send(TestHttpServer::Response(302, "", "Location: ftp://127.0.0.1:1/pkg.bin\r\n"));
    if (req.target == "/huge.bin") {
      // The header claims 3000000000 bytes, more than the 2147483648 of 2 GiB, and the connection
      // closes with no body. The size check alone must end the download.
      conn.send("HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\n\r\n");
      return conn.close();
    }
    conn.send(TestHttpServer::Response(404, "not here"));
  });
  int closedPort;
  {
    // The server is destroyed at the end of this block, leaving a port where nothing listens, so
    // connecting to it is refused.
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    closedPort = gone.port();
  }
  const std::string pkg = server.origin() + "/pkg.bin";
  const std::string missing = server.origin() + "/missing.bin";
  const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort) + "/pkg.bin";
  const std::string huge = server.origin() + "/huge.bin";
  const std::string file = (dir.path() / "out.bin").string();
  const fs::path folder = dir.path() / "folder";
  fs::create_directories(folder);
  // Thirty-two zeros are valid hexadecimal, so they get past argument checking and fail only when
  // the digests are compared.
  const std::string wrongMd5(32, '0');
  std::string upperMd5 = md5;
  // An upper-case copy of the real digest; the last case expects it to be accepted.
  for (char& ch : upperMd5) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit;
    std::string firstErrLine;  // "" : nothing on standard error
    // fileAfter also limits the ".xml" file next to FILE: that file may only exist when FILE does.
    bool fileAfter;            // whether FILE exists afterwards
  };
  // The table sets the exit codes. 2 is for bad command lines, 6 for failures reaching or reading
  // the address, 7 for failures opening the local file and 16 for a digest mismatch. 1 is for a
  // missing CA file or an md5 input that cannot be read, and 0 is for success. Bad command lines
  // are rejected before any request; a non-number for --threads gets the same message as one out
  // of range.
  const Case cases[] = {
      {"no command", {}, 2, "qmctl: no command given", false},
      {"unknown command", {"frob"}, 2, "qmctl: unknown command frob", false},
      {"unknown option", {"--bogus"}, 2, "qmctl: unknown option --bogus", false},
      {"unknown download option", {"download", "--bogus", pkg, file}, 2, "qmctl: unknown option --bogus", false},
      {"threads out of range", {"download", "--threads", "1000", pkg, file}, 2,
       "qmctl: --threads: 1000 is outside 1..256", false},
      {"threads not a number", {"download", "--threads", "4x", pkg, file}, 2, "qmctl: --threads: 4x is outside 1..256",
       false},
      {"option without value", {"download", pkg, file, "--threads"}, 2, "qmctl: --threads needs a value", false},
      {"md5 not a digest", {"download", "--md5", "abc", pkg, file}, 2,
       "qmctl: --md5: abc is not 32 hexadecimal digits", false},
      {"no FILE", {"download", pkg}, 2, "qmctl: download needs URL and FILE", false},
      {"third argument", {"download", pkg, file, "more"}, 2, "qmctl: unexpected argument more", false},
      {"md5 without FILE", {"md5"}, 2, "qmctl: md5 needs a FILE (\"-\" for standard input)", false},
      {"config argument", {"config", "extra"}, 2, "qmctl: unexpected argument extra", false},
      {"HTTP 404", {"download", missing, file}, 6, "qmctl: " + missing + ": HTTP 404 (ErrGetContentLength)", false},
      {"connection refused", {"download", refused, file}, 6,
       "qmctl: " + refused + ": connection refused (curl 7) (ErrGetContentLength)", false},
      {"scheme refused", {"download", "ftp://127.0.0.1:1/pkg.bin", file}, 6,
       "qmctl: ftp://127.0.0.1:1/pkg.bin: unsupported address scheme (ErrGetContentLength)", false},
      {"redirect to a refused scheme", {"download", server.origin() + "/to-ftp.bin", file}, 6,
       "qmctl: " + server.origin() + "/to-ftp.bin: unsupported address scheme (ErrGetContentLength)", false},
      {"size limit", {"download", huge, file}, 6, "qmctl: " + huge + ": larger than the 2 GiB limit (ErrGetContentLength)",
       false},
      {"FILE is a folder", {"download", pkg, folder.string()}, 7,
       "qmctl: " + folder.string() + ": Is a directory (ErrOpenLocalFile)", false},
      {"FILE in a missing folder", {"download", pkg, (dir.path() / "nowhere" / "x.bin").string()}, 7,
       "qmctl: " + (dir.path() / "nowhere" / "x.bin").string() + ": No such file or directory (ErrOpenLocalFile)",
       false},
      {"CA file missing", {"download", "--ca-file", (dir.path() / "none.pem").string(), pkg, file}, 1,
       "qmctl: --ca-file " + (dir.path() / "none.pem").string() + ": No such file or directory", false},
      {"digest differs", {"download", "--md5", wrongMd5, pkg, file}, 16,
       "qmctl: " + file + ": MD5 is " + md5 + ", expected " + wrongMd5 + " (ErrMd5Mismatch)", true},
      {"md5 of a folder and a missing file", {"md5", folder.string(), (dir.path() / "none").string()}, 1,
       "qmctl: " + folder.string() + ": Is a directory", false},
      {"digest matches, in capitals", {"download", "--threads", "2", "--md5", upperMd5, pkg, file}, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file and its ".xml" companion are removed before each case, so each case's fileAfter
    // check sees only what that case left behind.
    fs::remove(file);
    fs::remove(file + ".xml");
    ToolProcess tool(dir.path());
    // The run's standard error is printed on a mismatch, to show what the tool reported.
    EXPECT_EQ(tool.run(c.args), c.exit) << tool.err();
    EXPECT_EQ(tool.firstErrLine(), c.firstErrLine);
    EXPECT_EQ(fs::exists(file), c.fileAfter);
    EXPECT_FALSE(fs::exists(file + ".xml") && !c.fileAfter);
  }
  // The folder given as FILE is still the (empty) folder it was.
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
  // Only the last case downloads without error, so it must stay last for the file to hold the
  // served bytes here.
  EXPECT_EQ(qmctltest::ReadAll(file), data);
}

TEST_F(QmctlCommands, HelpGoesToStandardOutputWithStatusZero) {
  const std::string main = qmctl::MainUsage();
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{"--help"}, main},
      {{"-h"}, main},
      {{"help"}, main},
      {{"help", "download"}, qmctl::CommandHelp("download")},
      {{"download", "--help"}, qmctl::CommandHelp("download")},
      {{"download", "http://127.0.0.1:1/x", "-h"}, qmctl::CommandHelp("download")},
      {{"md5", "--help"}, qmctl::CommandHelp("md5")},
      {{"config", "--help"}, qmctl::CommandHelp("config")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    ToolProcess tool(dir.path());
    EXPECT_EQ(tool.run(c.args), 0);
    EXPECT_EQ(tool.out(), c.expected);
    EXPECT_EQ(tool.err(), "");
  }
  // Every command's help says what it does and lists what the download can end with.
  for (const char* command : {"config", "download", "md5"}) {
    const std::string help = qmctl::CommandHelp(command);
    // rfind with position 0 only matches at the start, so each help text must begin with "usage:
    // qmctl" and the command's name.
    EXPECT_EQ(help.rfind(std::string("usage: qmctl ") + command, 0), 0u) << help;
    // Skipping the 7 characters of "usage: " leaves the rest of the help's first line, such as
    // "qmctl download ..."; the main usage must contain that line.
    EXPECT_NE(main.find(help.substr(7, help.find('\n') - 7)), std::string::npos) << command;
  }
  for (const auto& code : qmctl::DownloadExitCodes())
    EXPECT_NE(qmctl::CommandHelp("download").find(code.meaning), std::string::npos) << code.code;

  ToolProcess version(dir.path());
  EXPECT_EQ(version.run({"--version"}), 0);
  EXPECT_EQ(version.out().rfind("qmctl 2.", 0), 0u) << version.out();
}

// Staging servers have their own CA: trusted with --ca-file, refused without it; never unverified.
TEST_F(QmctlCommands, CaFileTrustsAStagingServer) {
  const qmtest::TestCa ca = qmtest::TestCa::Create(dir.path() / "ca");
  ASSERT_TRUE(ca.ok);
  const fs::path www = dir.path() / "www";
  fs::create_directories(www);
  const std::string data = qmctltest::PatternBytes(2 * 1048576 + 5);
  qmctltest::WriteAll(www / "pkg.bin", data);
  // The nginx server presents a certificate issued by the test CA; only that CA's certificate,
  // given with --ca-file, lets it be trusted.
  qmtest::NginxServer nginx({www, dir.path() / "nginx", ca.serverCert, ca.serverKey, {}});
  ASSERT_TRUE(nginx.ok());
  const std::string url = nginx.origin() + "/pkg.bin";
  const std::string file = (dir.path() / "pkg.bin").string();

  ToolProcess refused(dir.path(), "refused");
  EXPECT_EQ(refused.run({"download", url, file}), 6);
  // Without the CA, verification fails with curl error 60 and the download stops before FILE is
  // made.
  EXPECT_EQ(refused.firstErrLine(), "qmctl: " + url + ": certificate not trusted (curl 60) (ErrGetContentLength)");
  EXPECT_FALSE(fs::exists(file));

  ToolProcess trusted(dir.path(), "trusted");
  EXPECT_EQ(trusted.run({"download", "--ca-file", ca.caCert.string(), "--md5", FuntionImpl::Md5Hex(data), url, file}), 0)
      << trusted.err();
  EXPECT_EQ(qmctltest::ReadAll(file), data);

  // Another CA does not make the server trusted.
  fs::remove(file);
  ToolProcess other(dir.path(), "other");
  // The self-signed certificate is not the CA that issued the server's certificate, so the server
  // stays untrusted.
  EXPECT_EQ(other.run({"download", "--ca-file", ca.selfSignedCert.string(), url, file}), 6);
  EXPECT_EQ(other.firstErrLine(), "qmctl: " + url + ": certificate not trusted (curl 60) (ErrGetContentLength)");
}

}  // namespace

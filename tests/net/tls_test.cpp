/*
 * Checks which trust anchors CLibcurlTool's text GET, header probe and POST use when they verify a
 * server's certificate chain and its host name. A TestCa and a certificate with the wrong name
 * back three local nginx servers. Each row of kCases sets the [endpoints] ca_file setting, picks a
 * server and a call, and compares the CURLcode it gets. GET and the probe trust the configured CA
 * file. A POST given no CA file keeps that setting, and a POST given its own file uses that file
 * in place of the setting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "net/libcurl_tool.h"
#include "support/nginx_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "support/tls_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the command through the shell with all output discarded; it counts as success only on exit
// status 0.
bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
// Wraps a path in single quotes so that spaces in it survive the shell.
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// A certificate from the trusted test CA that names another host than the one dialled.
bool MakeWrongNameCert(const qmtest::TestCa& ca, const fs::path& cert, const fs::path& key) {
  // The extension file and the request are written beside the output certificate.
  const fs::path dir = cert.parent_path();
  {
    std::ofstream ext(dir / "wrong.ext");
    ext << "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:elsewhere.invalid\n";
  }
  const fs::path caKey = ca.caCert.parent_path() / "ca.key";  // written beside the CA certificate
  // First a new prime256v1 key and a request for the wrong name, then a certificate from the test
  // CA key with that extension file. The chain is valid and only the name is wrong. The && skips
  // signing when the request step fails.
  return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj '/CN=elsewhere.invalid'"
             " -keyout " + Q(key) + " -out " + Q(dir / "wrong.csr")) &&
         Run("openssl x509 -req -days 2 -in " + Q(dir / "wrong.csr") + " -CA " + Q(ca.caCert) + " -CAkey " +
             Q(caKey) + " -CAcreateserial -extfile " + Q(dir / "wrong.ext") + " -out " + Q(cert));
}

enum class Server { TestCaSigned, SelfSigned, WrongName };
// PostNoCa passes no CA file to HttpPost, PostTestCa passes the test CA, and PostOtherCa passes
// the self-signed certificate.
enum class Call { TextGet, HeaderProbe, PostNoCa, PostTestCa, PostOtherCa };

struct Case {
  const char* name;
  Server server;
  bool caFileSetting;  // [endpoints] ca_file names the test CA
  Call call;
  CURLcode expected;
};

// Every row sets ca_file itself, so the rows do not depend on their order.
const Case kCases[] = {
    {"configured CA trusts the test server", Server::TestCaSigned, true, Call::TextGet, CURLE_OK},
    {"probe uses the same trust", Server::TestCaSigned, true, Call::HeaderProbe, CURLE_OK},
    {"system store alone rejects the test CA", Server::TestCaSigned, false, Call::TextGet,
     CURLE_PEER_FAILED_VERIFICATION},
    {"self-signed server is rejected", Server::SelfSigned, true, Call::TextGet, CURLE_PEER_FAILED_VERIFICATION},
    {"self-signed server is rejected by the probe", Server::SelfSigned, true, Call::HeaderProbe,
     CURLE_PEER_FAILED_VERIFICATION},
    {"wrong host name is rejected", Server::WrongName, true, Call::TextGet, CURLE_PEER_FAILED_VERIFICATION},
    {"post without CA: system store only", Server::TestCaSigned, false, Call::PostNoCa,
     CURLE_PEER_FAILED_VERIFICATION},
    {"post without CA keeps the configured CA", Server::TestCaSigned, true, Call::PostNoCa, CURLE_OK},
    {"post with the CA file as anchor", Server::TestCaSigned, false, Call::PostTestCa, CURLE_OK},
    {"post anchor replaces the configured CA", Server::TestCaSigned, true, Call::PostOtherCa,
     CURLE_PEER_FAILED_VERIFICATION},
    {"post with anchor still checks the host name", Server::WrongName, false, Call::PostTestCa,
     CURLE_PEER_FAILED_VERIFICATION},
};

TEST(Tls, VerifiesPeerAndHostAgainstTheRightAnchors) {
  qmtest::TempDir dir;
  const qmtest::TestCa ca = qmtest::TestCa::Create(dir.path() / "ca");
  ASSERT_TRUE(ca.ok);
  const fs::path wrongCert = dir.path() / "ca" / "wrong.pem";
  const fs::path wrongKey = dir.path() / "ca" / "wrong.key";
  ASSERT_TRUE(MakeWrongNameCert(ca, wrongCert, wrongKey));

  const fs::path root = dir.path() / "www";
  fs::create_directories(root);
  std::ofstream(root / "hello.txt") << "hello";

  // Each server gets its own folder, and all of them serve the same root that holds hello.txt.
  auto start = [&](const char* name, const fs::path& cert, const fs::path& key) {
    fs::create_directories(dir.path() / name);
    return std::make_unique<qmtest::NginxServer>(qmtest::NginxServer::Options{root, dir.path() / name, cert, key, {}});
  };
  auto signedServer = start("signed", ca.serverCert, ca.serverKey);
  auto selfServer = start("self", ca.selfSignedCert, ca.selfSignedKey);
  auto wrongServer = start("wrong", wrongCert, wrongKey);
  // All three servers must start, or no row can tell a trust failure from a server that is not
  // running.
  ASSERT_TRUE(signedServer->ok() && selfServer->ok() && wrongServer->ok());

  // Settings go to the temporary folder for the whole loop, and each row overwrites ca_file.
  qmtest::SettingsOverride settings(dir.path() / "settings");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    settings.set("endpoints", "ca_file", c.caFileSetting ? ca.caCert.string() : "");
    const qmtest::NginxServer& server = c.server == Server::TestCaSigned ? *signedServer
                                        : c.server == Server::SelfSigned ? *selfServer
                                                                         : *wrongServer;
    const std::string url = server.origin() + "/hello.txt";
    // The URL dials an IP address, which the wrong-name certificate's DNS name cannot match, so a
    // check that ignored host names would pass those rows.
    ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u);

    CLibcurlTool tool;
    std::string body;
    char header[2001] = {};
    long status = 0;
    CURLcode rc = CURLE_OK;
    switch (c.call) {
      case Call::TextGet:
        rc = tool.httpGet(url, body, false);
        // The content is compared only in rows that expect success.
        if (c.expected == CURLE_OK) {
          EXPECT_EQ(body, "hello");
        }
        break;
      case Call::HeaderProbe:
        rc = tool.GetHeader(url, header, status);
        if (c.expected == CURLE_OK) {
          EXPECT_EQ(status, 200);
        }
        break;
      case Call::PostNoCa:
        rc = static_cast<CURLcode>(tool.HttpPost(url, "x=1", body, nullptr));
        break;
      case Call::PostTestCa:
        // The test CA alone is enough here even with ca_file empty, which shows that the argument
        // acts as an anchor.
        rc = static_cast<CURLcode>(tool.HttpPost(url, "x=1", body, ca.caCert.c_str()));
        break;
      case Call::PostOtherCa:
        // The self-signed certificate did not sign the server's certificate. With it as the only
        // anchor the chain fails, even though ca_file names the test CA, so the argument replaces
        // the setting instead of adding to it.
        rc = static_cast<CURLcode>(tool.HttpPost(url, "x=1", body, ca.selfSignedCert.c_str()));
        break;
    }
    EXPECT_EQ(rc, c.expected);
  }
}

}  // namespace

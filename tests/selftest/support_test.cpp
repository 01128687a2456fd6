// The loopback servers the other tests stand on.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/http_test_server.h"
#include "support/nginx_server.h"
#include "support/temp_dir.h"
#include "support/tls_fixture.h"

namespace {

// libcurl write callback: it appends each chunk to the std::string given as WRITEDATA and reports
// every byte as taken, because a smaller return makes libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// Fetches url into body and returns the HTTP status. It can ask for an inclusive byte range and
// trust only a given CA file.
long Get(const std::string& url, std::string& body, const char* range = nullptr, const char* ca = nullptr) {
  CURL* h = curl_easy_init();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  if (range) curl_easy_setopt(h, CURLOPT_RANGE, range);
  if (ca) curl_easy_setopt(h, CURLOPT_CAINFO, ca);
  long status = 0;
  // status stays 0 when the transfer itself fails, so a dead server shows up as 0, not as an HTTP
  // code.
  if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(h);
  return status;
}

TEST(TestHttpServer, ServesRangesAndRecordsRequests) {
  const std::string data = "0123456789";
  qmtest::TestHttpServer server([&](const qmtest::HttpRequest& r, qmtest::HttpConnection& c) {
    qmtest::ServeFileBytes(r, c, data);
  });
  std::string body;
  // Ranges are inclusive: "2-4" of "0123456789" covers bytes 2, 3 and 4, giving "234" with status
  // 206.
  EXPECT_EQ(Get(server.origin() + "/f?x=1", body, "2-4"), 206);
  EXPECT_EQ(body, "234");
  ASSERT_EQ(server.requestCount(), 1u);
  // The server records the raw target, query included, and the first byte of the requested range.
  EXPECT_EQ(server.requests()[0].target, "/f?x=1");
  EXPECT_EQ(server.requests()[0].rangeFirst, 2);
}

TEST(NginxServer, ServesFilesOverTlsFromTheTestCa) {
  qmtest::TempDir dir;
  auto ca = qmtest::TestCa::Create(dir.path() / "ca");
  ASSERT_TRUE(ca.ok);
  std::filesystem::create_directories(dir.path() / "www");
  std::ofstream(dir.path() / "www/a.bin") << "hello nginx";
  qmtest::NginxServer nginx({dir.path() / "www", dir.path() / "nginx", ca.serverCert, ca.serverKey, ""});
  ASSERT_TRUE(nginx.ok());
  std::string body;
  // "hello nginx" is 11 bytes, and bytes 6 to 10 are "nginx". curl accepts the server certificate
  // only through the test CA file.
  EXPECT_EQ(Get(nginx.origin() + "/a.bin", body, "6-10", ca.caCert.c_str()), 206);
  EXPECT_EQ(body, "nginx");
}

}  // namespace

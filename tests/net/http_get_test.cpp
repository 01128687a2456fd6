/*
 * Drives CLibcurlTool against a local test server. It covers text GETs that follow redirects, keep
 * partial bodies and reject file URLs, and header probes that collect each hop's headers into a
 * 2000-character buffer. It also covers the start/end probe, which copies a fixed number of bytes.
 * Log lines are compared in the system code page, each led by a blank, as the error table writes
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "net/libcurl_tool.h"
#include "support/http_test_server.h"
#include "system/text_helpers.h"

namespace {

using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

// A HEAD answer must not carry the body, or the next request on the connection reads garbage.
void Reply(const HttpRequest& req, HttpConnection& conn, int status, const std::string& body,
           const std::string& headers = {}) {
  std::string r = TestHttpServer::Response(status, body, headers);
  // Drops the body from HEAD answers while keeping the Content-Length header that describes it.
  if (req.method == "HEAD") r.resize(r.size() - body.size());
  conn.send(r);
}

// Log lines are written in the system code page, so expected texts are converted the same way.
std::string Ansi(const char* utf8) { return FuntionImpl::WideToAnsi(FuntionImpl::Utf8ToWide(utf8)); }

// A port nobody listens on: a server's port just after it stopped.
int ClosedPort() {
  // The server stops when it leaves scope at return, so nothing listens on its port afterwards.
  TestHttpServer server([](const HttpRequest&, HttpConnection&) {});
  return server.port();
}

TEST(TextGet, FollowsRedirectsAndReplacesTheOutText) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    if (req.target == "/start")
      Reply(req, conn, 302, "", "Location: /end\r\n");
    else
      Reply(req, conn, 200, "payload");
  });
  CLibcurlTool tool;
  // "stale" shows that the body is replaced, not appended to.
  std::string body = "stale";
  EXPECT_EQ(tool.httpGet(server.origin() + "/start", body, true), CURLE_OK);
  EXPECT_EQ(body, "payload");
  ASSERT_EQ(server.requestCount(), 2u);
  EXPECT_EQ(server.requests()[1].method, "GET");
}

TEST(TextGet, KeepsThePartialBodyWhenTheConnectionDrops) {
  TestHttpServer server([](const HttpRequest&, HttpConnection& conn) {
    // Promises 100 bytes but sends 40 and closes, so the transfer ends as a partial file.
    conn.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(40, 'b'));
    conn.close();
  });
  for (bool logError : {true, false}) {
    SCOPED_TRACE(logError);
    qmtest::LogCapture log;
    CLibcurlTool tool;
    std::string body;
    EXPECT_EQ(tool.httpGet(server.origin() + "/file", body, logError), CURLE_PARTIAL_FILE);
    EXPECT_EQ(body, std::string(40, 'b'));
    // The error line appears only when the call asked for logging. The 40 bytes received are kept
    // either way.
    EXPECT_EQ(log.contains(" " + Ansi("服务器返回文件大小非法")), logError);
  }
}

TEST(TextGet, FollowsAtMostFiveRedirects) {
  // /hop/N redirects to /hop/N-1; /hop/0 answers.
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    // Skips the "/hop/" prefix to get the hop count.
    const int n = std::stoi(req.target.substr(5));
    if (n == 0)
      Reply(req, conn, 200, "end");
    else
      Reply(req, conn, 302, "", "Location: /hop/" + std::to_string(n - 1) + "\r\n");
  });
  struct Case {
    int hops;
    CURLcode expected;
  };
  // Five redirects are followed; a sixth makes the request fail.
  for (const Case& c : {Case{5, CURLE_OK}, Case{6, CURLE_TOO_MANY_REDIRECTS}}) {
    SCOPED_TRACE(c.hops);
    qmtest::LogCapture log;
    CLibcurlTool tool;
    std::string body;
    EXPECT_EQ(tool.httpGet(server.origin() + "/hop/" + std::to_string(c.hops), body, true), c.expected);
    EXPECT_EQ(body, c.expected == CURLE_OK ? "end" : "");
    // 47 is libcurl's CURLE_TOO_MANY_REDIRECTS, which falls to the fallback line of the error
    // table.
    EXPECT_EQ(log.contains(" Curl Else Error: 47"), c.expected != CURLE_OK);
  }
}

TEST(TextGet, NeitherAnAddressNorARedirectReachesALocalFile) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    Reply(req, conn, 302, "", "Location: file:///etc/hostname\r\n");
  });
  CLibcurlTool tool;
  std::string body;
  // A file URL fails both when given directly and when reached by a redirect, and the body stays
  // empty.
  EXPECT_EQ(tool.httpGet("file:///etc/hostname", body, false), CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_EQ(body, "");
  EXPECT_EQ(tool.httpGet(server.origin() + "/to-file", body, false), CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_EQ(body, "");
  // 2000 characters of header text plus the terminating NUL.
  char headers[2001] = {};
  long status = 0;
  EXPECT_EQ(tool.GetHeader("file:///etc/hostname", headers, status), CURLE_UNSUPPORTED_PROTOCOL);
}

TEST(TextGet, ReusesOneToolForSeveralRequests) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) { Reply(req, conn, 200, req.target); });
  CLibcurlTool tool;
  char header[2001];
  long status = 0;
  // A header probe before must not leave the handle in no-body mode.
  ASSERT_EQ(tool.GetHeader(server.origin() + "/probe", header, status), CURLE_OK);
  std::string body;
  EXPECT_EQ(tool.httpGet(server.origin() + "/one", body, false), CURLE_OK);
  EXPECT_EQ(body, "/one");
  EXPECT_EQ(tool.httpGet(server.origin() + "/two", body, false), CURLE_OK);
  EXPECT_EQ(body, "/two");
  EXPECT_EQ(server.requests().back().method, "GET");
}

TEST(HeaderProbe, CollectsTheHeadersOfEveryHop) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    if (req.target == "/a")
      Reply(req, conn, 302, "moved", "Location: /b\r\n");
    else if (req.target == "/b")
      Reply(req, conn, 301, "moved", "Location: /c\r\n");
    else
      Reply(req, conn, 200, std::string(5000, 'x'), "X-Final: yes\r\n");
  });
  CLibcurlTool tool;
  char buffer[2001];
  // Filling with 'Z' makes a missing terminator or a stray write visible.
  std::memset(buffer, 'Z', sizeof buffer);
  long status = 0;
  ASSERT_EQ(tool.GetHeader(server.origin() + "/a", buffer, status), CURLE_OK);
  EXPECT_EQ(status, 200);

  const std::string text(buffer);
  const auto first = text.find("HTTP/1.1 302");
  const auto second = text.find("HTTP/1.1 301");
  const auto third = text.find("HTTP/1.1 200");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  ASSERT_NE(third, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_NE(text.find("X-Final: yes"), std::string::npos);
  EXPECT_NE(text.find("Content-Length: 5000"), std::string::npos);
  // The 5000-byte body never reaches the buffer; only its Content-Length does.
  EXPECT_EQ(text.find("xxx"), std::string::npos) << "no body";
  // Every hop of the probe is requested with HEAD.
  for (const HttpRequest& r : server.requests()) EXPECT_EQ(r.method, "HEAD");
}

TEST(HeaderProbe, CutsTheTextAfter2000Bytes) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    if (req.target == "/a")
      Reply(req, conn, 302, "", "Location: /b\r\n");
    else
      Reply(req, conn, 200, "", "X-Pad: " + std::string(3000, 'p') + "\r\n");
  });
  CLibcurlTool tool;
  char buffer[2001];
  std::memset(buffer, 'Z', sizeof buffer);
  long status = 0;
  ASSERT_EQ(tool.GetHeader(server.origin() + "/a", buffer, status), CURLE_OK);
  EXPECT_EQ(status, 200);
  // The 3000-byte header overflows the buffer, so the text is cut at 2000 characters and
  // terminated at index 2000.
  EXPECT_EQ(std::strlen(buffer), 2000u);
  EXPECT_EQ(std::string(buffer, 12), "HTTP/1.1 302");
  // The last kept character still comes from the padding header, so the cut happens at the
  // buffer's end, not at a line boundary.
  EXPECT_EQ(buffer[1999], 'p');
}

TEST(Probe, CopiesOnlyEndMinusStartBytesPaddedWithNul) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    Reply(req, conn, req.target == "/missing" ? 404 : 200, req.target == "/short" ? "hello" : "0123456789abcdefghij");
  });
  struct Case {
    const char* path;
    std::int64_t start, end;
    std::string expected;  // exactly end-start bytes
    long status;
  };
  const Case cases[] = {
      {"/short", 0, 16, std::string("hello") + std::string(11, '\0'), 200},
      // start and end bound only the copy: the text still comes from the first byte
      {"/long", 10, 14, "0123", 200},
      {"/missing", 0, 8, "01234567", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CLibcurlTool tool;
    char buffer[32];
    std::memset(buffer, 'Z', sizeof buffer);
    long status = 0;
    EXPECT_EQ(tool.httpGet(server.origin() + c.path, c.start, c.end, 0, buffer, status), CURLE_OK);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
    // The byte at index end - start must keep its 'Z'.
    EXPECT_EQ(buffer[c.expected.size()], 'Z') << "nothing written past end-start";
  }
  for (const HttpRequest& r : server.requests()) {
    EXPECT_EQ(r.method, "GET");
    // start and end are not sent as a Range header; each request asks for the whole resource.
    EXPECT_EQ(r.rangeFirst, -1) << "no range is requested";
  }
}

// GetHeader takes no logging flag, yet a failed connect is logged. The status is set to 0 and the
// buffer is left as an empty string.
TEST(Probe, AlwaysLogsAFailedTransfer) {
  qmtest::LogCapture log;
  CLibcurlTool tool;
  char buffer[2001];
  long status = -1;
  EXPECT_EQ(tool.GetHeader("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", buffer, status),
            CURLE_COULDNT_CONNECT);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(log.messages(), std::vector<std::string>{" Curl Connect Server Error"});
}

}  // namespace

/*
 * Tests CLibcurlTool::HttpPost against a local TestHttpServer that records every request it gets.
 * The body goes out unchanged as form data and the reply replaces the caller's string. A 302 reply
 * comes back as it is, with no second request. A refused connection returns CURLE_COULDNT_CONNECT
 * and logs nothing. Each test builds its own server and tool, so no state passes from one test to
 * the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"
#include "net/libcurl_tool.h"
#include "support/http_test_server.h"

namespace {

using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

TEST(HttpPost, SendsTheBodyAsFormDataAndKeepsTheReply) {
  TestHttpServer server([](const HttpRequest& req, HttpConnection& conn) {
    conn.send(TestHttpServer::Response(200, "reply to " + req.body));
  });
  CLibcurlTool tool;
  // Starting from "stale" shows that the reply replaces what the string held instead of being
  // added to it.
  std::string reply = "stale";
  // Percent escapes and an empty last value check that the body is sent byte for byte, with no
  // second encoding.
  const std::string body = "a=1&b=%E4%B8%AD&c=";
  EXPECT_EQ(tool.HttpPost(server.origin() + "/api/exception/send", body, reply, nullptr), CURLE_OK);
  EXPECT_EQ(reply, "reply to " + body);
  ASSERT_EQ(server.requestCount(), 1u);
  const HttpRequest req = server.requests()[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.target, "/api/exception/send");
  EXPECT_EQ(req.body, body);
  EXPECT_EQ(req.headers.at("content-type"), "application/x-www-form-urlencoded");
}

TEST(HttpPost, DoesNotFollowRedirects) {
  TestHttpServer server([](const HttpRequest&, HttpConnection& conn) {
    conn.send(TestHttpServer::Response(302, "moved", "Location: /elsewhere\r\n"));
  });
  CLibcurlTool tool;
  std::string reply;
  EXPECT_EQ(tool.HttpPost(server.origin() + "/send", "x=1", reply, nullptr), CURLE_OK);
  EXPECT_EQ(reply, "moved");
  // One recorded request shows that the Location header was not followed.
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST(HttpPost, ReturnsFailuresWithoutLoggingThem) {
  // The server is destroyed when this block ends, so its port has no listener when the post runs.
  int port = 0;
  {
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    port = gone.port();
  }
  qmtest::LogCapture log;
  CLibcurlTool tool;
  std::string reply;
  EXPECT_EQ(tool.HttpPost("http://127.0.0.1:" + std::to_string(port) + "/send", "x=1", reply, nullptr),
            CURLE_COULDNT_CONNECT);
  // The capture is installed before the call, so an empty list means the failure produced no log
  // line.
  EXPECT_TRUE(log.messages().empty());
}

}  // namespace

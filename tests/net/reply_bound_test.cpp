#include <gtest/gtest.h>

#include <string>

#include "net/libcurl_tool.h"
#include "net/text_reply.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

namespace {

using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

constexpr std::size_t kCap = qmnet::kMaxTextReply;

// Answers /size/N with N bytes and /endless with a chunked body that goes on until the client
// leaves (stopping at 64 MiB so that a client without a bound cannot take the machine's memory).
void Serve(const HttpRequest& req, HttpConnection& conn) {
  const std::string path = req.target.substr(0, req.target.find('?'));
  if (path == "/endless") {
    if (!conn.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'e') + "\r\n";
    for (int i = 0; i < 1024 && conn.send(chunk); ++i) {
    }
    conn.close();
    return;
  }
  const std::size_t size = std::stoul(path.substr(6));
  conn.send(TestHttpServer::Response(200, std::string(size, 'r')));
}

// A text reply is bounded: a longer one is a failed transfer (libcurl's write error) that keeps
// the first bytes, with a log line naming the address without its query.
TEST(TextReply, ALongerReplyThanTheBoundIsAFailedTransfer) {
  TestHttpServer server(Serve);
  using Transfer = CURLcode (*)(const std::string& url, std::string& reply);
  const struct {
    const char* name;
    Transfer run;
  } transfers[] = {
      {"httpGet",
       [](const std::string& url, std::string& reply) {
         CLibcurlTool tool;
         return tool.httpGet(url, reply, false);
       }},
      {"HttpPost",
       [](const std::string& url, std::string& reply) {
         CLibcurlTool tool;
         return static_cast<CURLcode>(tool.HttpPost(url, "x=1", reply, nullptr));
       }},
  };
  const struct {
    std::string path;
    CURLcode expected;
    std::size_t kept;
  } cases[] = {
      {"/size/" + std::to_string(kCap), CURLE_OK, kCap},
      {"/size/" + std::to_string(kCap + 1), CURLE_WRITE_ERROR, kCap},
      {"/endless", CURLE_WRITE_ERROR, kCap},
  };
  for (const auto& t : transfers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(t.name) + " " + c.path);
      qmtest::LogCapture log;
      std::string reply;
      EXPECT_EQ(t.run(server.origin() + c.path + "?sign=secret", reply), c.expected);
      EXPECT_EQ(reply.size(), c.kept);
      const std::string line = " Reply longer than " + std::to_string(kCap) + " bytes, transfer stopped: " +
                               server.origin() + c.path;
      EXPECT_EQ(log.hasLine(line), c.expected != CURLE_OK);
      EXPECT_FALSE(log.contains("secret"));
    }
  }
}

}  // namespace

// A small programmable HTTP/1.1 server on 127.0.0.1 for fault tests and fake services.
// Each connection runs on its own thread; the handler is called once per request on it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qmtest {

struct HttpRequest {
  std::string method;
  std::string target;                          // path and query as sent
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // Parsed "Range: bytes=a-b"; -1 where absent.
  long long rangeFirst = -1;
  long long rangeLast = -1;
};

class HttpConnection {
 public:
  explicit HttpConnection(int fd) : m_fd(fd) {}
  // Sends raw bytes; false once the peer has gone.
  bool send(std::string_view bytes);
  // Closes the connection after the handler returns (no further requests on it).
  void close() { m_close = true; }
  bool closing() const { return m_close; }

 private:
  int m_fd;
  bool m_close = false;
};

class TestHttpServer {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpConnection&)>;
  explicit TestHttpServer(Handler handler);
  ~TestHttpServer();

  int port() const { return m_port; }
  std::string origin() const;  // http://127.0.0.1:PORT
  std::vector<HttpRequest> requests() const;
  std::size_t requestCount() const;

  // A whole response with Content-Length and the given extra header lines ("Name: value\r\n" each).
  static std::string Response(int status, std::string_view body, std::string_view extraHeaders = {},
                              std::string_view contentType = "text/plain");

 private:
  void acceptLoop();
  void serve(int fd);

  Handler m_handler;
  int m_listenFd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_acceptThread;
  mutable std::mutex m_mutex;  // guards m_requests, m_workers and m_fds
  std::vector<HttpRequest> m_requests;
  std::vector<std::thread> m_workers;
  std::vector<int> m_fds;
};

// A server that answers every request with 200 and the same body (a fake service's fixed reply).
std::unique_ptr<TestHttpServer> ServerReplying(std::string body, std::string contentType = "text/xml");

// Serves ranged GETs of a byte string the way a correct file server does (206 with Content-Range,
// 200 for a request without Range, HEAD answered with headers only). Handy inside custom handlers.
void ServeFileBytes(const HttpRequest& req, HttpConnection& conn, std::string_view data,
                    std::string_view extraHeaders = {});

// Answers a range GET with 206 and sends the body in slices, counting the bytes sent in `served`
// and pausing after each slice while `slow` holds, so a test can stop a client halfway.
void ServeRangeInSlices(const HttpRequest& req, HttpConnection& conn, std::string_view data, std::int64_t slice,
                        std::chrono::milliseconds pause, std::atomic<std::int64_t>& served,
                        const std::atomic<bool>& slow);

}  // namespace qmtest

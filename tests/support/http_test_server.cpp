/*
 * Runs a loopback HTTP/1.1 server on POSIX sockets. The constructor binds a kernel-chosen port and
 * starts an accept thread, which starts one worker thread per connection. Each worker parses a
 * request with ReadRequest, records it under m_mutex, then calls the handler with an
 * HttpConnection on the same socket. It keeps looping for keep-alive until the peer, the handler
 * or a "Connection: close" header ends the connection. Shutdown sets m_stop, joins the acceptor,
 * shuts down the open sockets to wake the workers, then joins them. Free functions build raw
 * responses and serve byte ranges.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qmtest {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Input that is all whitespace gives an empty string.
std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  auto e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Unknown codes still get a reason phrase so the status line keeps three parts.
    default: return "Status";
  }
}

// Reads one request (head and Content-Length body); false when the peer closed or sent garbage.
bool ReadRequest(int fd, std::string& pending, HttpRequest& req, const std::atomic<bool>& stop) {
  std::size_t headEnd;
  // Polls in 100 ms steps so the stop flag is seen even while the peer stays idle. Bytes past the
  // head stay in pending for the body or the next request.
  while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, 100);
    if (stop) return false;
    if (r <= 0) continue;
    char buf[8192];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
  }
  std::istringstream head(pending.substr(0, headEnd));
  std::string line;
  std::getline(head, line);
  std::istringstream first(line);
  std::string version;
  first >> req.method >> req.target >> version;
  while (std::getline(head, line)) {
    auto colon = line.find(':');
    // Lines without a colon are ignored, and a repeated header keeps its last value.
    if (colon == std::string::npos) continue;
    req.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
  }
  pending.erase(0, headEnd + 4);
  std::size_t bodyLen = 0;
  if (auto it = req.headers.find("content-length"); it != req.headers.end())
    bodyLen = std::strtoull(it->second.c_str(), nullptr, 10);
  // Unlike the head loop, this recv blocks without polling; the destructor's shutdown() of the
  // socket is what ends it.
  while (pending.size() < bodyLen) {
    char buf[8192];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
  }
  req.body = pending.substr(0, bodyLen);
  pending.erase(0, bodyLen);
  // "bytes=100-" fills only a, so rangeFirst is 100 and rangeLast stays -1.
  if (auto it = req.headers.find("range"); it != req.headers.end()) {
    long long a = -1, b = -1;
    if (std::sscanf(it->second.c_str(), "bytes=%lld-%lld", &a, &b) >= 1) {
      req.rangeFirst = a;
      req.rangeLast = b;
    }
  }
  // A request line that yields no method counts as garbage and ends the connection.
  return !req.method.empty();
}

}  // namespace

bool HttpConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL stops a vanished peer from raising SIGPIPE; partial writes resume from where
    // they stopped.
    ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

TestHttpServer::TestHttpServer(Handler handler) : m_handler(std::move(handler)) {
  // Port 0 lets the kernel pick a free port, which getsockname reads back. If bind or listen
  // fails, the port stays 0 and no thread starts.
  m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listenFd, 64) != 0) {
    close(m_listenFd);
    m_listenFd = -1;
    return;
  }
  socklen_t len = sizeof addr;
  getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  m_acceptThread = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  // The order matters. The acceptor stops first so m_workers cannot grow. Shutting down each open
  // socket wakes workers blocked in recv. They are joined outside the lock because each exiting
  // worker takes m_mutex to remove its fd.
  m_stop = true;
  if (m_acceptThread.joinable()) m_acceptThread.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(m_mutex);
    for (int fd : m_fds) shutdown(fd, SHUT_RDWR);
    workers.swap(m_workers);
  }
  for (auto& t : workers) t.join();
  if (m_listenFd >= 0) close(m_listenFd);
}

std::string TestHttpServer::origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::vector<HttpRequest> TestHttpServer::requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

std::size_t TestHttpServer::requestCount() const {
  std::lock_guard lock(m_mutex);
  return m_requests.size();
}

void TestHttpServer::acceptLoop() {
  while (!m_stop) {
    pollfd p{m_listenFd, POLLIN, 0};
    // The 50 ms poll timeout bounds how long shutdown waits for this loop to see m_stop.
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int one = 1;
    // TCP_NODELAY keeps small replies from being held back by Nagle's algorithm.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lock(m_mutex);
    m_fds.push_back(fd);
    m_workers.emplace_back([this, fd] { serve(fd); });
  }
}

void TestHttpServer::serve(int fd) {
  std::string pending;
  // pending carries leftover bytes between requests on one keep-alive connection.
  while (!m_stop) {
    HttpRequest req;
    if (!ReadRequest(fd, pending, req, m_stop)) break;
    {
      std::lock_guard lock(m_mutex);
      // The request is recorded before the handler runs, so a silent handler's request is still
      // counted.
      m_requests.push_back(req);
    }
    HttpConnection conn(fd);
    m_handler(req, conn);
    if (conn.closing()) break;
    if (auto it = req.headers.find("connection"); it != req.headers.end() && Lower(it->second) == "close") break;
  }
  // The fd leaves m_fds under the lock before it is closed, so the destructor never shuts down a
  // descriptor number that has already been reused.
  shutdown(fd, SHUT_RDWR);
  std::lock_guard lock(m_mutex);
  m_fds.erase(std::remove(m_fds.begin(), m_fds.end(), fd), m_fds.end());
  close(fd);
}

std::string TestHttpServer::Response(int status, std::string_view body, std::string_view extraHeaders,
                                     std::string_view contentType) {
  std::string r = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  r += "Content-Type: " + std::string(contentType) + "\r\n";
  r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // Each extra header line must end in CRLF; the blank line appended next ends the head.
  r += extraHeaders;
  r += "\r\n";
  r += body;
  return r;
}

std::unique_ptr<TestHttpServer> ServerReplying(std::string body, std::string contentType) {
  return std::make_unique<TestHttpServer>([body, contentType](const HttpRequest&, HttpConnection& conn) {
    conn.send(TestHttpServer::Response(200, body, {}, contentType));
  });
}

// A range has its end clamped to the data. With 10 bytes, "bytes=4-99" gives 206, "Content-Range:
// bytes 4-9/10" and 6 bytes, while "bytes=12-" gives 416.
void ServeFileBytes(const HttpRequest& req, HttpConnection& conn, std::string_view data,
                    std::string_view extraHeaders) {
  const long long size = static_cast<long long>(data.size());
  std::string headers(extraHeaders);
  headers += "Accept-Ranges: bytes\r\n";
  long long first = 0, last = size - 1;
  int status = 200;
  if (req.rangeFirst >= 0) {
    first = req.rangeFirst;
    last = req.rangeLast >= 0 ? std::min(req.rangeLast, size - 1) : size - 1;
    if (first >= size || first > last) {
      conn.send(TestHttpServer::Response(416, "", "Content-Range: bytes */" + std::to_string(size) + "\r\n"));
      return;
    }
    status = 206;
    headers += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
               std::to_string(size) + "\r\n";
  }
  std::string_view body = data.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
  if (req.method == "HEAD") {
    std::string r = TestHttpServer::Response(status, "", headers, "application/octet-stream");
    // HEAD carries the length of what a GET would send.
    auto pos = r.find("Content-Length: 0");
    // The response was built with an empty body, so its 17-character "Content-Length: 0" is
    // swapped for the length a GET would send.
    r.replace(pos, 17, "Content-Length: " + std::to_string(body.size()));
    conn.send(r);
    return;
  }
  conn.send(TestHttpServer::Response(status, body, headers, "application/octet-stream"));
}

void ServeRangeInSlices(const HttpRequest& req, HttpConnection& conn, std::string_view data, std::int64_t slice,
                        std::chrono::milliseconds pause, std::atomic<std::int64_t>& served,
                        const std::atomic<bool>& slow) {
  const std::int64_t size = static_cast<long long>(data.size());
  // The status line, Content-Range and Content-Length go out first, then the body in slice-sized
  // pieces; range 0-9 with slice 4 sends 4, 4, then 2 bytes.
  const std::int64_t last = std::min<std::int64_t>(req.rangeLast, size - 1);
  conn.send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(req.rangeFirst) + "-" +
            std::to_string(last) + "/" + std::to_string(size) + "\r\nContent-Length: " +
            std::to_string(last - req.rangeFirst + 1) + "\r\n\r\n");
  for (std::int64_t at = req.rangeFirst; at <= last; at += slice) {
    const std::int64_t n = std::min(slice, last - at + 1);
    // The loop stops quietly once the peer has gone, so served counts only bytes that send()
    // accepted.
    if (!conn.send(data.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n)))) return;
    served += n;
    // slow is read again after each slice, so a test can clear it to let the rest go at full
    // speed.
    if (slow) std::this_thread::sleep_for(pause);
  }
}

}  // namespace qmtest

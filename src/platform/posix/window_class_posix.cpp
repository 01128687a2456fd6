// Finding a window by class name across processes: the instance that owns the class listens on a
// Unix socket named after it in the runtime folder; others connect and ask.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/folders.h"
#include "platform/text.h"
#include "platform/window_backend.h"

namespace platform {
namespace {

constexpr int kReplyTimeoutMs = 2000;

// The socket's file name: the class name where it is plain, its hash where the path would be too
// long for a socket address.
std::optional<sockaddr_un> AddressOf(std::wstring_view className) {
  const std::filesystem::path dir = RuntimeFolder();
  const FolderResult folder = MakeUserFolder(dir);
  if (folder != FolderResult::Made && folder != FolderResult::Existing) return std::nullopt;
  const std::string utf8 = WideToUtf8(className);
  std::string name = "window-";
  for (unsigned char c : utf8) {
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
      name += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      name += hex;
    }
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = (dir / (name + ".sock")).string();
  if (path.size() >= sizeof addr.sun_path) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : utf8) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    path = (dir / ("window-" + std::string(hex) + ".sock")).string();
    if (path.size() >= sizeof addr.sun_path) return std::nullopt;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

bool WaitFor(int fd, short what, int timeoutMs) {
  pollfd p{fd, what, 0};
  int r;
  while ((r = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return r > 0;
}

// Sends one request line and reads the one-word answer; false when nobody listens.
bool Ask(std::wstring_view className, const char* request) {
  auto addr = AddressOf(className);
  if (!addr) return false;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0) {
    const std::string line = std::string(request) + "\n";
    char reply[8] = {};
    ok = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size()) &&
         WaitFor(fd, POLLIN, kReplyTimeoutMs) && ::recv(fd, reply, sizeof reply - 1, 0) >= 3 &&
         std::strncmp(reply, "ok\n", 3) == 0;
  }
  ::close(fd);
  return ok;
}

class SocketListener final : public ClassListener {
 public:
  SocketListener(int fd, std::string path, std::function<void()> onActivate)
      : m_fd(fd), m_path(std::move(path)), m_onActivate(std::move(onActivate)) {
    if (::pipe2(m_stop, O_CLOEXEC) != 0) m_stop[0] = m_stop[1] = -1;
    m_thread = std::thread([this] { Serve(); });
  }
  ~SocketListener() override {
    if (m_stop[1] >= 0) {
      char c = 0;
      while (::write(m_stop[1], &c, 1) < 0 && errno == EINTR) {
      }
    }
    m_thread.join();
    ::unlink(m_path.c_str());
    ::close(m_fd);
    for (int fd : m_stop)
      if (fd >= 0) ::close(fd);
  }

 private:
  void Serve() {
    for (;;) {
      pollfd p[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (::poll(p, m_stop[0] >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
      ::close(client);
    }
  }
  void Answer(int client) {
    char line[32] = {};
    std::size_t got = 0;
    // A client that says nothing cannot hold the listener for long.
    while (got < sizeof line - 1 && WaitFor(client, POLLIN, kReplyTimeoutMs)) {
      ssize_t n = ::recv(client, line + got, sizeof line - 1 - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      if (std::memchr(line, '\n', got)) break;
    }
    const std::string_view request(line, got);
    if (request == "activate\n") m_onActivate();
    else if (request != "find\n") return;
    ::send(client, "ok\n", 3, MSG_NOSIGNAL);
  }

  int m_fd;
  std::string m_path;
  std::function<void()> m_onActivate;  // runs on m_thread; the owner makes it thread-safe
  int m_stop[2] = {-1, -1};
  std::thread m_thread;
};

}  // namespace

std::unique_ptr<ClassListener> ListenWindowClass(std::wstring_view className, std::function<void()> onActivate) {
  auto addr = AddressOf(className);
  if (!addr) return nullptr;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0 && ::listen(fd, 8) == 0)
      return std::make_unique<SocketListener>(fd, addr->sun_path, std::move(onActivate));
    const int err = errno;
    ::close(fd);
    // A socket left by an instance that died answers nobody: take its place.
    if (err != EADDRINUSE || FindWindowByClass(className)) return nullptr;
    ::unlink(addr->sun_path);
  }
  return nullptr;
}

bool FindWindowByClass(std::wstring_view className) { return Ask(className, "find"); }

bool ActivateWindowByClass(std::wstring_view className) { return Ask(className, "activate"); }

}  // namespace platform

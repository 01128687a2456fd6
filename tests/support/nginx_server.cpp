/*
 * Starts a real nginx child process for tests. It writes a config confined to the work folder,
 * forks and execs nginx in the foreground, and waits until the chosen loopback port accepts
 * connections. Startup is tried up to five times with a new port, since nginx exits when the port
 * is taken or the config is bad. m_pid is set only once a start succeeds. The destructor sends
 * SIGTERM, waits about two seconds, then sends SIGKILL.
 */
#include "support/nginx_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace qmtest {
namespace {

// Binding to port 0 makes the kernel pick a port, but the socket is closed before nginx binds it,
// so the port may be taken again by then.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// This is the readiness probe: a successful connect means nginx is listening.
bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Falls back to the bare name when neither usual path is executable.
const char* NginxBinary() {
  for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx"})
    if (access(p, X_OK) == 0) return p;
  return "nginx";
}

}  // namespace

NginxServer::NginxServer(const Options& o) : m_tls(!o.tlsCert.empty() && !o.tlsKey.empty()) {
  namespace fs = std::filesystem;
  fs::create_directories(o.workDir / "logs");
  fs::create_directories(o.workDir / "tmp");
  for (int attempt = 0; attempt < 5 && m_pid == 0; ++attempt) {
    m_port = FreePort();
    const fs::path conf = o.workDir / "nginx.conf";
    {
      std::ofstream out(conf, std::ios::trunc);
      // One process as the current user: no privilege drop, nothing outside the work folder.
      out << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
          << "pid " << (o.workDir / "nginx.pid").string() << ";\n"
          << "error_log " << (o.workDir / "logs/error.log").string() << " warn;\n"
          << "events { worker_connections 256; }\n"
          << "http {\n"
          << "  access_log " << (o.workDir / "logs/access.log").string() << ";\n"
          << "  client_body_temp_path " << (o.workDir / "tmp").string() << ";\n"
          << "  proxy_temp_path " << (o.workDir / "tmp").string() << ";\n"
          << "  fastcgi_temp_path " << (o.workDir / "tmp").string() << ";\n"
          << "  uwsgi_temp_path " << (o.workDir / "tmp").string() << ";\n"
          << "  scgi_temp_path " << (o.workDir / "tmp").string() << ";\n"
          << "  default_type application/octet-stream;\n  sendfile on;\n  keepalive_requests 100000;\n"
          << "  server {\n"
          << "    listen 127.0.0.1:" << m_port << (m_tls ? " ssl" : "") << ";\n"
          << "    server_name localhost 127.0.0.1;\n"
          << "    root " << o.root.string() << ";\n";
      if (m_tls)
        out << "    ssl_certificate " << o.tlsCert.string() << ";\n"
            << "    ssl_certificate_key " << o.tlsKey.string() << ";\n";
      out << o.extraServerConfig << "\n  }\n}\n";
    }
    pid_t pid = fork();
    // In the child, stdout and stderr go to /dev/null. If exec fails, the child exits with 127,
    // which the parent sees as an early exit.
    if (pid == 0) {
      int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execl(NginxBinary(), "nginx", "-p", o.workDir.c_str(), "-c", conf.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Up to 200 checks 10 ms apart, about two seconds, before the attempt is given up.
    for (int i = 0; i < 200; ++i) {
      if (Accepts(m_port)) {
        m_pid = pid;
        break;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // exited: port taken or bad config
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A start that never accepted a connection is killed and reaped, so no stray process keeps the
    // port or is left as a zombie.
    if (m_pid == 0 && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
}

NginxServer::~NginxServer() {
  // Nothing to stop when every start attempt failed.
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
}

std::string NginxServer::origin() const {
  return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

}  // namespace qmtest

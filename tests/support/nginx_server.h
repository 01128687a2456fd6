// nginx on a free loopback port, serving a folder (ranges on), optionally over TLS.
#pragma once
#include <filesystem>
#include <string>

namespace qmtest {

class NginxServer {
 public:
  struct Options {
    std::filesystem::path root;           // served folder
    std::filesystem::path workDir;        // config, logs, pid (a test's temp folder)
    std::filesystem::path tlsCert;        // with tlsKey: serve https
    std::filesystem::path tlsKey;
    std::string extraServerConfig;        // lines inside the server block (locations, return 302 …)
  };
  explicit NginxServer(const Options& options);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  bool ok() const { return m_pid > 0; }
  int port() const { return m_port; }
  std::string origin() const;  // http(s)://127.0.0.1:PORT

 private:
  int m_port = 0;
  int m_pid = 0;
  bool m_tls = false;
};

}  // namespace qmtest

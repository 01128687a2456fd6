// The maker's data service on loopback: it checks each request's `verify` against its own key
// and answers the privacy and banner lists.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "query_pairs.h"
#include "support/http_test_server.h"

namespace servicestest {

class FakeDataService {
 public:
  explicit FakeDataService(std::string key);

  std::string origin() const { return m_server->origin(); }
  void setPrivacyReply(std::string body);
  void setBannerReply(std::string body);
  // Requests whose verify matched, and those refused with 403.
  int verified() const { return m_verified; }
  int refused() const { return m_refused; }
  std::vector<qmtest::HttpRequest> requests() const { return m_server->requests(); }

 private:
  void handle(const qmtest::HttpRequest& request, qmtest::HttpConnection& connection);
  bool signatureMatches(const std::string& target) const;

  std::string m_key;
  mutable std::mutex m_mutex;  // guards the replies: the test thread sets them, connections read them
  std::string m_privacy = "[]";
  std::string m_banner = "[]";
  std::atomic<int> m_verified{0};
  std::atomic<int> m_refused{0};
  std::unique_ptr<qmtest::TestHttpServer> m_server;
};

}  // namespace servicestest

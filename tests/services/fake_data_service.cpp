/*
 * Answers signed requests on a loopback test server. Each request first has its verify parameter
 * compared with an MD5 digest of the other parameters and the key; mismatches get 403 and count as
 * refused, matches count as verified and get the stored privacy or banner body chosen by path. The
 * test thread sets the bodies through the setters while server connections read them, both under
 * the same mutex.
 */
#include "fake_data_service.h"

#include "system/text_helpers.h"

namespace servicestest {

// The handler captures this; m_server is the last field, so the key, mutex and replies exist
// before the server can call it.
FakeDataService::FakeDataService(std::string key)
    : m_key(std::move(key)),
      m_server(std::make_unique<qmtest::TestHttpServer>(
          [this](const qmtest::HttpRequest& request, qmtest::HttpConnection& connection) {
            handle(request, connection);
          })) {}

void FakeDataService::setPrivacyReply(std::string body) {
  std::lock_guard lock(m_mutex);
  m_privacy = std::move(body);
}

void FakeDataService::setBannerReply(std::string body) {
  std::lock_guard lock(m_mutex);
  m_banner = std::move(body);
}

// The service's side of the signature: every parameter but verify, in the order sent, then the key.
bool FakeDataService::signatureMatches(const std::string& target) const {
  std::string base, verify;
  for (const auto& [name, value] : QueryPairs(target)) {
    if (name == "verify") {
      verify = value;
      continue;
    }
    // Example: "/api/v1/banners?a=1&b=2&verify=x" gives base "a=1&b=2", digested with the key
    // appended.
    base += (base.empty() ? "" : "&") + name + "=" + value;
  }
  // A missing or empty verify is refused even if the digest would match.
  return !verify.empty() && verify == FuntionImpl::Md5Hex(base + m_key);
}

void FakeDataService::handle(const qmtest::HttpRequest& request, qmtest::HttpConnection& connection) {
  const std::string path = request.target.substr(0, request.target.find('?'));
  if (!signatureMatches(request.target)) {
    ++m_refused;
    connection.send(qmtest::TestHttpServer::Response(403, R"({"code":403,"msg":"verify mismatch"})", {},
                                                     "application/json"));
    return;
  }
  ++m_verified;
  std::string body;
  {
    std::lock_guard lock(m_mutex);
    if (path == "/api/v1/user_privacy_info") body = m_privacy;
    else if (path == "/api/v1/banners") body = m_banner;
  }
  // An unknown path, or a reply set to an empty string, answers 404 after the signature has been
  // counted as verified.
  if (body.empty()) {
    connection.send(qmtest::TestHttpServer::Response(404, "not here"));
    return;
  }
  connection.send(qmtest::TestHttpServer::Response(200, body, {}, "application/json"));
}

}  // namespace servicestest

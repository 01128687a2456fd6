/*
 * Builds the signed request addresses of the data service. Each public function formats its query
 * and signs it with Verify, the MD5 hex of the query followed by the shared key. Address then
 * joins host, path, query and signature. The plain forms use the current time; the At forms take a
 * given time, so their result can be reproduced.
 */
#include "services/signed_urls.h"

#include <chrono>
#include <cstdio>

#include "system/endpoints.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace FuntionImpl {
namespace {

constexpr std::size_t kBufferSize = 260;

// The test host is chosen whenever IsTestEnv is true, checked again at every call.
std::string DataHost() { return IsTestEnv() ? endpoints::DataTest() : endpoints::Data(); }

// verify: MD5 of the query without it, followed directly by the key.
std::string Verify(const char* query) {
  char base[kBufferSize];
  std::snprintf(base, sizeof base, "%s%s", query, endpoints::DataSigningKey().c_str());
  return Md5Hex(base);
}

std::string Address(const char* path, const char* query, const std::string& verify) {
  char address[kBufferSize];
  std::snprintf(address, sizeof address, "%s%s?%s&verify=%s", DataHost().c_str(), path, query, verify.c_str());
  return address;
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string GetPrivacyUrlAt(int pid, std::int64_t timestamp) {
  char query[kBufferSize];
  // Example: pid 5 at timestamp 100 gives the query "parent_pid=5&timestamp=100" and the address
  // host + "/api/v1/user_privacy_info?parent_pid=5&timestamp=100&verify=" + its hash.
  std::snprintf(query, sizeof query, "parent_pid=%d&timestamp=%lld", pid, static_cast<long long>(timestamp));
  const std::string verify = Verify(query);
  LOG(INFO) << " TCP: parent_pid=" << pid << "&timestamp=" << timestamp << "&verify=" << verify;
  return Address("/api/v1/user_privacy_info", query, verify);
}

std::string GetBannerPicUrlAt(int pid, EnumLanguage language, std::int64_t timestamp) {
  // An unknown language sends "en".
  const char* code = language::ServiceCode(language);
  char query[kBufferSize];
  // The signature covers exactly this text, so any change to field order or formatting changes
  // verify as well.
  std::snprintf(query, sizeof query, "lang_code=%s&parent_pid=%d&timestamp=%lld&type=1", code, pid,
                static_cast<long long>(timestamp));
  const std::string verify = Verify(query);
  LOG(INFO) << " BAN: lang_code=" << code << "&parent_pid=" << pid << "&timestamp=" << timestamp
            << "&type=1&verify=" << verify;
  return Address("/api/v1/banners", query, verify);
}

std::string GetPrivacyUrl(int pid) { return GetPrivacyUrlAt(pid, Now()); }

std::string GetBannerPicUrl(int pid, EnumLanguage language) { return GetBannerPicUrlAt(pid, language, Now()); }

}  // namespace FuntionImpl

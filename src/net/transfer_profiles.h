// The fixed transfer profiles of CLibcurlTool: what differs between its operations in one table,
// set on a handle in one place.
#pragma once
#include <string>

#include <curl/curl.h>

namespace qmnet {

struct TransferProfile {
  long maxRedirects;       // 0: redirects are not followed
  long timeoutSeconds;     // whole transfer; 0: none (the segment sink keeps its own time per task)
  long connectTimeoutSeconds;
};

inline constexpr TransferProfile kTextGetProfile{5, 10, 3};
inline constexpr TransferProfile kProbeProfile{5, 20, 5};
inline constexpr TransferProfile kSegmentProfile{5, 0, 3};
inline constexpr TransferProfile kPostProfile{0, 10, 8};

// Address, no signals, redirects and time limits of the profile.
inline void ApplyProfile(CURL* handle, const std::string& url, const TransferProfile& profile) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, profile.maxRedirects > 0 ? 1L : 0L);
  if (profile.maxRedirects > 0) curl_easy_setopt(handle, CURLOPT_MAXREDIRS, profile.maxRedirects);
  if (profile.timeoutSeconds > 0) curl_easy_setopt(handle, CURLOPT_TIMEOUT, profile.timeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, profile.connectTimeoutSeconds);
}

}  // namespace qmnet

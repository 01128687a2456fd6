// The current user's proxy configuration, in the three items the system keeps.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct ProxyConfig {
  bool autoDetect = false;
  std::optional<std::wstring> autoConfigUrl;  // automatic configuration script address
  std::optional<std::wstring> proxy;          // proxy server list
  std::optional<std::wstring> proxyBypass;    // proxy bypass list
};

struct ProxyQuery {
  bool succeeded = false;     // the system call's result
  std::uint32_t error = 0;    // the system error code read right after the call
  ProxyConfig config;         // all unset when the call failed
};

// Windows: the user's Internet settings through WinHTTP. Elsewhere: auto_proxy, http_proxy,
// https_proxy and no_proxy (lower case first, then upper case); the call always succeeds.
ProxyQuery CurrentUserProxyConfig();

}  // namespace platform

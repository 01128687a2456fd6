#include "platform/proxy_settings.h"

#include <windows.h>
#include <winhttp.h>

namespace platform {
namespace {

// WinHTTP hands the texts over in global memory: take a copy and release it.
std::optional<std::wstring> Take(LPWSTR text) {
  if (!text) return std::nullopt;
  std::wstring copy(text);
  GlobalFree(text);
  return copy;
}

}  // namespace

ProxyQuery CurrentUserProxyConfig() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  ProxyQuery query;
  query.succeeded = WinHttpGetIEProxyConfigForCurrentUser(&config) != FALSE;
  query.error = GetLastError();
  query.config.autoDetect = config.fAutoDetect != FALSE;
  query.config.autoConfigUrl = Take(config.lpszAutoConfigUrl);
  query.config.proxy = Take(config.lpszProxy);
  query.config.proxyBypass = Take(config.lpszProxyBypass);
  return query;
}

}  // namespace platform

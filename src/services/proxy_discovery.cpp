/*
 * Logs the current user's proxy configuration: one line for the query result, then one line per
 * item that is set.
 */
#include "services/proxy_discovery.h"

#include "platform/proxy_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace services {

int GetIEProxyConfig() {
  const platform::ProxyQuery query = platform::CurrentUserProxyConfig();
  LOG(INFO) << " Get proxy: " << (query.succeeded ? 1 : 0) << ", " << query.error;
  int result = 0;
  const std::optional<std::wstring>* items[] = {&query.config.autoConfigUrl, &query.config.proxy,
                                                &query.config.proxyBypass};
  // Items are numbered from 1 in the order autoConfigUrl, proxy, proxyBypass, and the result keeps
  // the last present one. With autoConfigUrl and proxyBypass set it is 3; with proxy alone it is
  // 2.
  for (int item = 1; item <= 3; ++item) {
    const std::optional<std::wstring>& text = *items[item - 1];
    if (!text) continue;
    result = item;
    LOG(INFO) << " Proxy info" << item << ": " << FuntionImpl::WideToAnsi(*text);
  }
  return result;
}

}  // namespace services

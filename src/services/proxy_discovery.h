// Logs how the user's system proxy is configured (for diagnosing failed downloads); changes nothing.
#pragma once

namespace services {

// 0 when no proxy information is set; otherwise the number of the last item found: 1 automatic
// configuration script, 2 proxy server list, 3 proxy bypass list.
int GetIEProxyConfig();

}  // namespace services

/*
 * Picks the address the package is downloaded from. In mode 1 it returns the first candidate not
 * recognised as a CDN address and logs it. Any other mode, or a list holding only CDN addresses,
 * yields the empty string, which the caller counts as no address.
 */
#include "app/install/remote_path.h"

#include "system/install_checks.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"

namespace app {

std::wstring checkRemotePath(std::vector<std::wstring> candidates, int mode, FuntionImpl::InstallHost& host) {
  LOG(INFO) << " isForbidCDN: " << (FuntionImpl::IsCdnForbidden(host) ? 1 : 0);
  if (mode == 1) {
    for (const std::wstring& address : candidates) {
      if (textparse::IsCdnAddress(address)) continue;
      LOG(INFO) << " UrlUsed: " << FuntionImpl::WideToAnsi(address);
      return address;
    }
  }
  LOG(INFO) << " checkRemotePath fail: " << -1;
  return std::wstring();
}

}  // namespace app

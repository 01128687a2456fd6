// The choice of the address the product package is downloaded from.
#pragma once
#include <string>
#include <vector>

namespace FuntionImpl {
class InstallHost;
}

namespace app {

// Mode 1 (the only one the installer uses): the first candidate that is not a CDN address; the
// empty string when there is none. The CDN request counter is only logged.
std::wstring checkRemotePath(std::vector<std::wstring> candidates, int mode, FuntionImpl::InstallHost& host);

}  // namespace app

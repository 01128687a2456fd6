// The analytics client id: the system volume's serial in hex, then the adapter address (twelve hex
// digits); each part left out when it cannot be read. Computed anew for every hit.
#pragma once
#include <string>

namespace weblog {

std::string ClientId();

}  // namespace weblog

/*
 * Joins the volume serial in unpadded uppercase hex, so 0x1A2B gives "1A2B", with each adapter
 * byte as two uppercase hex digits.
 */
#include "weblog/client_id.h"

#include <cstdio>

#include "platform/machine_identity.h"

namespace weblog {

std::string ClientId() {
  std::string id;
  char part[16];
  if (auto serial = platform::SystemVolumeSerial()) {
    std::snprintf(part, sizeof part, "%X", unsigned(*serial));
    id += part;
  }
  if (auto mac = platform::PrimaryAdapterAddress())
    for (unsigned char b : *mac) {
      std::snprintf(part, sizeof part, "%02X", b);
      id += part;
    }
  return id;
}

}  // namespace weblog

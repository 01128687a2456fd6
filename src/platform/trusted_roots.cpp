#include "build_settings.h"
#include "platform/dev_settings.h"
#include "platform/embedded_signature.h"

namespace platform {

// A present key wins even when empty, so a test can switch the built-in root off.
std::string TrustedRootsFile() {
  if (auto v = DevSetting("platform", "trusted_roots")) return *v;
  return qm::build::kTrustedRoots;
}

}  // namespace platform

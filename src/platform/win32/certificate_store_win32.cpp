#include "platform/certificate_store.h"

namespace platform {

// Schannel verifies against the Windows certificate store; there is no folder to name.
std::string SystemCertificateFolder() { return {}; }

}  // namespace platform

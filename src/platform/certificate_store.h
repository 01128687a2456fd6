// Where the TLS library finds the system's trusted certificates.
#pragma once
#include <string>

namespace platform {

// The folder of trusted certificates, for adding an extra CA file beside the system store;
// empty where the TLS back end reads the system store by itself (Schannel on Windows).
std::string SystemCertificateFolder();

}  // namespace platform

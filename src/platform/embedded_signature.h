// Whether a file carries an embedded signature that verifies and chains to a trusted root.
#pragma once
#include <filesystem>
#include <string>

#include "platform/trust_status.h"

namespace platform {

// WinTrust's generic Authenticode verdict on Windows. The Linux stand-in reads a PE certificate
// table, or for other files a CMS signature appended in the kernel module layout.
trust::Verdict VerifyFileSignature(const std::filesystem::path& file);

// Extra trusted roots besides the system store (PEM, one or more certificates); empty for none.
std::string TrustedRootsFile();

}  // namespace platform

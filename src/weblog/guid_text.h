// Text forms of GUIDs used by the reporting library.
#pragma once
#include <string>

#include "platform/machine_identity.h"

namespace weblog {

// "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
std::string MachineGuidText(const platform::Guid& g);
// 32 digits, the third group in lower case; empty when no GUID could be made. One per process.
const std::string& SessionId();

}  // namespace weblog

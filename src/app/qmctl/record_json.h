// The product record as JSON for scripts: one object keyed by the record's field names.
#pragma once
#include <string>

class CConfigure;

namespace qmctl {

// "source" says which record it is: "server" (the update server's reply) or "embedded".
std::string RecordJson(const CConfigure& config);

}  // namespace qmctl

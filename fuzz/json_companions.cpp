// The content service's companion list: the reply parsed, each entry checked and named as the
// toolkit thread names it.
#include "fuzz_support.h"
#include "services/companion_reply.h"
#include "services/safe_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  const services::CompanionReply reply = services::ParseCompanionReply(qmfuzz::Text(data, size));
  for (const services::CompanionEntry& entry : reply.data) {
    const services::CompanionCheck check = services::CheckCompanion(entry);
    // An accepted entry's local name stays in the working folder.
    if (!check.unsafeField && !services::StaysInFolder(check.localName)) __builtin_trap();
  }
  return 0;
}

// The data service's privacy and banner lists.
#include "fuzz_support.h"
#include "services/cbs_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  const std::string_view text = qmfuzz::Text(data, size);
  const services::PrivacyReply privacy = services::ParsePrivacyReply(text);
  const services::BannerReply banner = services::ParseBannerReply(text);
  // Both read the same document the same way.
  if (privacy.status != banner.status || privacy.entries.size() != banner.entries.size()) __builtin_trap();
  return 0;
}

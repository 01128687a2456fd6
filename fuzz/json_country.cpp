// The geolocation service's reply.
#include "fuzz_support.h"
#include "services/country_gate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  // The parsed reply is discarded; only crashes or sanitizer reports matter here.
  services::ParseCountryReply(qmfuzz::Text(data, size));
  return 0;
}

// A PE image's certificate table, as the signature check reads it, then its verification.
#include "fuzz_support.h"
#include "platform/posix/embedded_signature/signature_blocks.h"
#include "platform/posix/embedded_signature/signature_verifiers.h"

namespace sigblocks = platform::sigblocks;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = qmfuzz::Text(data, size);
  const sigblocks::PeSignature pe = sigblocks::ParsePeSignature(file);
  if (pe.result != sigblocks::PeResult::Signed) return 0;
  // Every range the parser hands out lies inside the file.
  for (const sigblocks::ByteRange& r : pe.hashed)
    if (r.offset > size || r.size > size - r.offset) __builtin_trap();
  if (pe.pkcs7.offset > size || pe.pkcs7.size > size - pe.pkcs7.offset) __builtin_trap();
  platform::sigcheck::VerifyAuthenticode(file, pe);
  return 0;
}

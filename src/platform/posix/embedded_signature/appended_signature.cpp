#include <cstdint>

#include "platform/posix/embedded_signature/signature_blocks.h"

namespace platform::sigblocks {
namespace {

constexpr std::string_view kMarker = "~Module signature appended~\n";
// algo, hash, id_type, signer_len, key_id_len, three bytes of padding, big-endian sig_len
constexpr std::size_t kInfoSize = 12;
constexpr unsigned char kIdPkcs7 = 2;

}  // namespace

AppendedSignature ParseAppendedSignature(std::string_view file) {
  if (file.size() < kMarker.size() || file.substr(file.size() - kMarker.size()) != kMarker) return {};
  const AppendedSignature malformed{AppendedResult::Malformed, {}, {}};
  if (file.size() < kMarker.size() + kInfoSize) return malformed;
  const std::size_t info = file.size() - kMarker.size() - kInfoSize;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[info + i]); };
  // Only a PKCS#7 block is described this way; the other fields belong to an older format.
  for (std::size_t i = 0; i < 8; ++i)
    if (byte(i) != (i == 2 ? kIdPkcs7 : 0)) return malformed;
  const std::uint32_t signatureSize =
      static_cast<std::uint32_t>(byte(8)) << 24 | byte(9) << 16 | byte(10) << 8 | byte(11);
  if (signatureSize == 0 || signatureSize > info) return malformed;
  const std::size_t signature = info - signatureSize;
  return {AppendedResult::Found, {0, signature}, {signature, signatureSize}};
}

}  // namespace platform::sigblocks

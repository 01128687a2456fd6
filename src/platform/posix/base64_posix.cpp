/*
 * Decodes base64 with OpenSSL's EVP_DecodeBlock. It rejects lengths that are not a multiple of
 * four and trims the padding bytes the call counts.
 */
#include "platform/base64.h"

#include <openssl/evp.h>

namespace platform {

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::string();
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  std::size_t pad = 0;
  while (pad < 2 && text[text.size() - 1 - pad] == '=') ++pad;
  // For example, eight characters ending in one "=" give n = 6 and pad = 1, which leaves five
  // bytes.
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

}  // namespace platform

/*
 * Decodes Base64 through the Windows crypto API in two calls: the first learns the decoded size,
 * the second fills a buffer of that size.
 */
#include "platform/base64.h"

#include <windows.h>
#include <wincrypt.h>

namespace platform {

std::optional<std::string> Base64Decode(std::string_view text) {
  // Text whose length is not a multiple of four is refused before the system is asked; empty text
  // decodes to an empty string.
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::string();
  DWORD size = 0;
  const DWORD length = static_cast<DWORD>(text.size());
  if (!CryptStringToBinaryA(text.data(), length, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
    return std::nullopt;
  std::string out(size, '\0');
  if (!CryptStringToBinaryA(text.data(), length, CRYPT_STRING_BASE64, reinterpret_cast<BYTE*>(out.data()), &size,
                            nullptr, nullptr))
    return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace platform

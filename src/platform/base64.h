// Standard base64 (RFC 4648 alphabet, with padding).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing when the text is not valid base64.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace platform

// Windows bitmap files (the skin's scroll bar strip): cairo reads PNG only.
#pragma once
#include <optional>
#include <string_view>

#include "platform/canvas.h"

namespace platform {

// Uncompressed 24- and 32-bit BMP (bottom-up or top-down) and BI_BITFIELDS 32-bit; nothing for any
// other kind, a truncated file or a picture larger than 16384 x 16384.
std::optional<Image> DecodeBmp(std::string_view bytes);

}  // namespace platform

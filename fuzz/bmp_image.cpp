// Bitmap files as the skin (or a swapped skin) hands them to the image decoder.
#include <cstdint>
#include <string_view>

#include "platform/bmp_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto image = platform::DecodeBmp(bytes)) {
    // Every pixel must be there: read the last one.
    volatile std::uint32_t last = image->At(image->width - 1, image->height - 1);
    (void)last;
  }
  return 0;
}

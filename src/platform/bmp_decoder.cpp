/*
 * Turns BMP bytes into a premultiplied ARGB Image. It checks the file and info headers, reads
 * little-endian fields, takes channel masks for bit-field files, and confirms every pixel row lies
 * inside the buffer before reading any. Rows are then converted one by one, with bottom-up files
 * flipped so row 0 is the top. A last pass either makes the picture opaque or premultiplies its
 * colours.
 */
#include "platform/bmp_decoder.h"

#include <cstdint>

namespace platform {
namespace {

// Largest width or height accepted; at 16384 x 16384 the pixel count, 268435456, still fits an
// int.
constexpr std::int64_t kMaxSide = 16384;

std::uint32_t Le32(std::string_view b, std::size_t at) {
  auto u = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(b[at + i])); };
  return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
std::uint16_t Le16(std::string_view b, std::size_t at) {
  return std::uint16_t(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// One channel of a bit-field pixel scaled to 0..255; a zero mask has no channel.
std::uint32_t Field(std::uint32_t pixel, std::uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  std::uint32_t max = mask >> shift;
  // Scales to 0..255 with rounding: a 5-bit mask 0x1F00 gives max 31, and a field value of 16
  // becomes (16*255+15)/31 = 132.
  return static_cast<std::uint32_t>((std::uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
}

}  // namespace

std::optional<Image> DecodeBmp(std::string_view b) {
  constexpr std::size_t kFileHeader = 14;
  if (b.size() < kFileHeader + 40 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t headerSize = Le32(b, 14);
  // The buffer holds at least 54 bytes here, so the subtraction cannot wrap.
  if (headerSize < 40 || headerSize > b.size() - kFileHeader) return std::nullopt;
  const std::int64_t width = static_cast<std::int32_t>(Le32(b, 18));
  const std::int64_t rawHeight = static_cast<std::int32_t>(Le32(b, 22));
  // A negative height marks rows stored top first.
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -rawHeight : rawHeight;
  const unsigned bpp = Le16(b, 28);
  const std::uint32_t compression = Le32(b, 30);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  if (Le16(b, 26) != 1 || (bpp != 24 && bpp != 32)) return std::nullopt;

  constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};  // red, green, blue, alpha
  bool bitFields = false;
  if (compression == kBitFields || compression == kAlphaBitFields) {
    if (bpp != 32) return std::nullopt;
    // Masks sit in a larger header, or right after the basic one.
    const std::size_t count = compression == kAlphaBitFields ? 4 : 3;
    // Masks start at 54, after the 40-byte header; a header of 56 bytes or more also carries the
    // alpha mask at 66.
    const std::size_t at = kFileHeader + 40;
    if (b.size() < at + 4 * count) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) masks[i] = Le32(b, at + 4 * i);
    if (headerSize >= 56) masks[3] = Le32(b, at + 12);
    bitFields = true;
  } else if (compression != kRgb) {
    return std::nullopt;
  }

  const std::uint32_t offset = Le32(b, 10);
  // Rows are padded to whole 4-byte words: width 3 at 24 bpp gives (72+31)/32*4 = 12 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  // Testing offset against the size first keeps b.size() - offset from wrapping.
  if (offset < kFileHeader + headerSize || offset > b.size() ||
      stride * static_cast<std::uint64_t>(height) > b.size() - offset)
    return std::nullopt;

  Image out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(width * height));
  bool anyAlpha = false;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::size_t row = offset + static_cast<std::size_t>(stride) * static_cast<std::size_t>(y);
    // Bottom-up files store the bottom row first, so source row y lands at height-1-y.
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>((topDown ? y : height - 1 - y) * width);
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t r, g, bl, a = 0;
      if (bpp == 24) {
        const std::size_t at = row + static_cast<std::size_t>(x) * 3;
        bl = static_cast<unsigned char>(b[at]);
        g = static_cast<unsigned char>(b[at + 1]);
        r = static_cast<unsigned char>(b[at + 2]);
      } else {
        const std::uint32_t p = Le32(b, row + static_cast<std::size_t>(x) * 4);
        if (bitFields) {
          r = Field(p, masks[0]);
          g = Field(p, masks[1]);
          bl = Field(p, masks[2]);
          a = Field(p, masks[3]);
        } else {
          r = (p >> 16) & 0xFF;
          g = (p >> 8) & 0xFF;
          bl = p & 0xFF;
          a = p >> 24;
        }
      }
      anyAlpha |= a != 0;
      dst[x] = (a << 24) | (r << 16) | (g << 8) | bl;
    }
  }
  // A 32-bit picture whose fourth byte is zero everywhere is opaque (the byte is padding then);
  // otherwise the alpha is real and the colours are premultiplied for drawing.
  for (std::uint32_t& p : out.pixels) {
    if (!anyAlpha) {
      p |= 0xFF000000u;
      continue;
    }
    const std::uint32_t a = p >> 24;
    // Premultiplies with rounding: alpha 128 on colour 255 gives (32640+127)/255 = 128.
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
  }
  return out;
}

}  // namespace platform

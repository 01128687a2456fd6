// The BMP decoder: the kinds the skin may carry, and files that must be refused before any pixel is
// read.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "pixels.h"
#include "platform/bmp_decoder.h"

namespace {

using drawtest::PixelAt;
using drawtest::Rgba;

// BmpSpec describes one synthetic BMP for MakeBmp. The defaults give a 3x2, 24-bit, uncompressed,
// bottom-up file with a 40-byte info header, so each case changes only the fields it is about.
struct BmpSpec {
  int width = 3;
  int height = 2;  // negative: top-down
  int bpp = 24;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;
  std::vector<std::uint32_t> masks;  // after the header, for bit fields
  // Pixel of row y (top first), column x, as 0xAARRGGBB.
  std::function<std::uint32_t(int x, int y)> pixel = [](int x, int y) {
    // Red grows by 40 per column and green by 90 per row, with blue fixed at 7, so every pixel of
    // the default image differs and a swapped row or column shows. For example, (2, 1) gives
    // 0xFF505A07.
    return 0xFF000000u | (x * 40u << 16) | (y * 90u << 8) | 7u;
  };
};

// Writes v little-endian, as BMP fields are stored. The string must already hold at + 4 bytes,
// because operator[] checks no bounds.
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

std::string MakeBmp(const BmpSpec& b) {
  const int rows = b.height < 0 ? -b.height : b.height;
  // Rows are padded to whole 4-byte words. Three 24-bit pixels are 72 bits, and (72 + 31) / 32 = 3
  // words, so 12 bytes. Five pixels are 120 bits, which gives 4 words, so 16 bytes.
  const std::size_t stride = ((static_cast<std::size_t>(b.width) * b.bpp + 31) / 32) * 4;
  // Pixel data starts after the 14-byte file header, the info header and any bit-field masks,
  // which are written straight after the info header.
  const std::size_t offset = 14 + b.headerSize + 4 * b.masks.size();
  std::string s(offset + stride * rows, '\0');
  s[0] = 'B';
  s[1] = 'M';
  // The file size goes at byte 2 and the pixel offset at 10. The info header from byte 14 holds
  // its own size, width, height, planes (always 1), bits per pixel and compression.
  Put32(s, 2, static_cast<std::uint32_t>(s.size()));
  Put32(s, 10, static_cast<std::uint32_t>(offset));
  Put32(s, 14, b.headerSize);
  Put32(s, 18, static_cast<std::uint32_t>(b.width));
  // The height is stored as given, so a negative spec height lands as its two's complement and
  // marks a top-down file.
  Put32(s, 22, static_cast<std::uint32_t>(b.height));
  Put16(s, 26, 1);
  Put16(s, 28, static_cast<std::uint16_t>(b.bpp));
  Put32(s, 30, b.compression);
  for (std::size_t i = 0; i < b.masks.size(); ++i) Put32(s, 14 + b.headerSize + 4 * i, b.masks[i]);
  for (int y = 0; y < rows; ++y) {
    // y counts from the top. A bottom-up file stores the top row last, so with height 2, row y = 0
    // goes to file row 1.
    const int fileRow = b.height < 0 ? y : rows - 1 - y;
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t p = b.pixel(x, y);
      // Only 24 and 32 bits get pixel bytes. Any other depth leaves the data zeroed, which is
      // enough for the refusal cases.
      const std::size_t at = offset + stride * fileRow + static_cast<std::size_t>(x) * (b.bpp / 8);
      if (b.bpp == 24) {
        // 24-bit pixels are stored as blue, green, red, and the alpha byte of p is dropped.
        s[at] = static_cast<char>(p & 0xFF);
        s[at + 1] = static_cast<char>((p >> 8) & 0xFF);
        s[at + 2] = static_cast<char>((p >> 16) & 0xFF);
      } else if (b.bpp == 32) {
        // The whole 0xAARRGGBB word is written little-endian, so the bytes are B, G, R, A.
        Put32(s, at, p);
      }
    }
  }
  return s;
}

// Splits 0xAARRGGBB into the straight channels that PixelAt returns.
Rgba Expected(std::uint32_t p) {
  return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
}

TEST(BmpDecoder, ReadsTheKindsItSupports) {
  const std::uint32_t translucent = 0x80C04020;
  struct Case {
    const char* name;
    BmpSpec bmp;
    std::function<std::uint32_t(int, int)> expect;  // straight colour at (x, y)
  };
  BmpSpec plain;
  auto gradient = plain.pixel;
  BmpSpec topDown;
  topDown.height = -2;
  BmpSpec zeroAlpha32;  // the fourth byte is padding: opaque
  zeroAlpha32.bpp = 32;
  // Every pixel here has a zero top byte, yet the case expects the same colours with alpha 0xFF.
  zeroAlpha32.pixel = [](int x, int y) { return (x * 40u << 16) | (y * 90u << 8) | 7u; };
  BmpSpec alpha32;
  alpha32.bpp = 32;
  // Only column 1 is half transparent. Its expected value is straight colour, so it is checked
  // after PixelAt undoes any premultiplying.
  alpha32.pixel = [&](int x, int) { return x == 1 ? translucent : 0xFF102030u; };
  BmpSpec fields;  // red in the low byte, alpha in the high one
  fields.bpp = 32;
  fields.compression = 3;
  // Column 0 carries 0xC8 in the byte the first mask selects and is expected as red 200. Column 1
  // carries 0x64 in the third byte and is expected as blue 100. No fourth mask is given, and both
  // are expected opaque.
  fields.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  fields.pixel = [](int x, int) { return 0x00000000u | (x == 0 ? 0x0000C8u : 0x640000u); };
  BmpSpec wide;  // 5 pixels of 3 bytes: each row padded to 16 bytes
  wide.width = 5;
  wide.height = 3;

  const Case cases[] = {
      {"24-bit bottom-up", plain, gradient},
      {"24-bit top-down", topDown, gradient},
      {"32-bit, no alpha", zeroAlpha32, [](int x, int y) { return 0xFF000000u | (x * 40u << 16) | (y * 90u << 8) | 7u; }},
      {"32-bit with alpha", alpha32, [&](int x, int) { return x == 1 ? translucent : 0xFF102030u; }},
      {"32-bit bit fields", fields, [](int x, int) { return x == 0 ? 0xFFC80000u : 0xFF000064u; }},
      {"row padding", wide, gradient},
  };
  // Each case is built, decoded and compared pixel by pixel. The expected height is the absolute
  // spec height, because a top-down file still yields a positive image height.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = platform::DecodeBmp(MakeBmp(c.bmp));
    ASSERT_TRUE(image);
    const int rows = c.bmp.height < 0 ? -c.bmp.height : c.bmp.height;
    ASSERT_EQ(image->width, c.bmp.width);
    ASSERT_EQ(image->height, rows);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < c.bmp.width; ++x)
        EXPECT_TRUE(drawtest::Near(PixelAt(*image, x, y), Expected(c.expect(x, y)))) << x << "," << y;
  }
}

TEST(BmpDecoder, RefusesWhatItCannotReadSafely) {
  struct Case {
    const char* name;
    std::function<std::string()> bytes;
  };
  // Builds a case from the default spec with one field changed, and delays MakeBmp until the case
  // runs.
  auto with = [](std::function<void(BmpSpec&)> change) {
    return [change] {
      BmpSpec s;
      change(s);
      return MakeBmp(s);
    };
  };
  const Case cases[] = {
      {"pixel rows cut short", [] { return MakeBmp({}).substr(0, 14 + 40 + 10); }},
      {"header cut short", [] { return MakeBmp({}).substr(0, 30); }},
      {"huge dimensions in a tiny file", [] {
         std::string s = MakeBmp({});
         // Patching the header after building keeps the file at its default few dozen bytes while
         // the header claims vastly more pixels.
         Put32(s, 18, 100000);
         Put32(s, 22, 100000);
         return s;
       }},
      {"dimensions that fit but data that does not", [] {
         std::string s = MakeBmp({});
         // At 24 bits, 16000 x 16000 needs 48000-byte rows, 768,000,000 bytes in all, far beyond
         // the bytes present.
         Put32(s, 18, 16000);
         Put32(s, 22, 16000);
         return s;
       }},
      {"most negative height", [] {
         std::string s = MakeBmp({});
         // Read as a signed 32-bit height this is the most negative int, and negating it to get a
         // row count overflows an int.
         Put32(s, 22, 0x80000000u);
         return s;
       }},
      {"zero width", with([](BmpSpec& s) { s.width = 0; })},
      {"negative width", [] {
         std::string s = MakeBmp({});
         // Width -3 is stored as its two's complement.
         Put32(s, 18, static_cast<std::uint32_t>(-3));
         return s;
       }},
      {"8-bit palette", with([](BmpSpec& s) { s.bpp = 8; })},
      {"run-length compressed", with([](BmpSpec& s) { s.compression = 1; })},
      {"bit fields at 24 bits", with([](BmpSpec& s) { s.compression = 3; s.masks = {0xFF, 0xFF00, 0xFF0000}; })},
      {"pixel offset past the end", [] {
         std::string s = MakeBmp({});
         // The pixel offset points far beyond the file, so any row read from it would start past
         // the end.
         Put32(s, 10, 0xFFFFFFF0u);
         return s;
       }},
      {"header size past the end", [] {
         std::string s = MakeBmp({});
         // A header size this large puts the header's end, and any masks after it, past the end of
         // the file.
         Put32(s, 14, 0x7FFFFFFF);
         return s;
       }},
      {"not a bitmap", [] { return std::string("GIF89a and then some more bytes to pass the size check......."); }},
      {"empty", [] { return std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must be refused, whatever the reason.
    EXPECT_FALSE(platform::DecodeBmp(c.bytes()));
  }
}

TEST(BmpDecoder, TheSkinsScrollBarStripDecodesThroughDecodeImage) {
  // QM_SOURCE_DIR comes from the build, so the skin file is read from the source tree, not from an
  // installed copy.
  std::ifstream in(QM_SOURCE_DIR "/res/skin/scrollbar.bmp", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(bytes.empty());
  // Goes through DecodeImage rather than DecodeBmp, so the format must be recognised from the
  // bytes.
  auto image = platform::DecodeImage(bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->height, 32);
  EXPECT_EQ(PixelAt(*image, 4, 16).a, 255);
}

}  // namespace

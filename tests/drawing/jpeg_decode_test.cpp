// JPEG pictures (banners come as JPEG) decode; made here with libjpeg, so Linux only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
// jpeglib.h wants FILE and size_t first.
#include <jpeglib.h>

#include "pixels.h"
#include "platform/canvas.h"

namespace {

using drawtest::Near;
using drawtest::PixelAt;

// A JPEG of w x h pixels of one colour, made with libjpeg.
std::string Jpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row;
  for (int x = 0; x < w; ++x) row.insert(row.end(), {r, g, b});
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

TEST(Canvas, DownloadedJpegPicturesDecode) {
  const std::string jpeg = Jpeg(24, 16, 200, 40, 90);
  auto image = platform::DecodeImage(jpeg);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 24);
  EXPECT_EQ(image->height, 16);
  EXPECT_TRUE(Near(PixelAt(*image, 12, 8), {200, 40, 90, 255}, 6));
  EXPECT_FALSE(platform::DecodeImage(jpeg.substr(0, 40)));  // the header itself cut short
}

}  // namespace

// Pictures from bytes: PNG through cairo, JPEG through libjpeg, BMP through our own decoder.
#include <cairo.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/bmp_decoder.h"
#include "platform/canvas.h"
#include "platform/posix/canvas/cairo_canvas.h"

namespace platform {
namespace {

constexpr std::uint32_t kMaxSide = 16384;  // larger pictures are refused before decoding

// In a PNG, the header chunk's width and height are big-endian words at bytes 16 and 20.
std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// A cursor over the input bytes. at never passes bytes.size().
struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
};

// cairo pulls the stream through this callback. Because at never exceeds the size, the subtraction
// can't wrap, and a request past the end is refused, not short-filled.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

std::optional<Image> DecodePng(std::string_view bytes) {
  // The header chunk comes first: its size decides before any pixel is decoded.
  if (bytes.size() < 24) return std::nullopt;
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (BigEndian32(p + 16) > kMaxSide || BigEndian32(p + 20) > kMaxSide) return std::nullopt;
  Reader reader{bytes};
  // cairo returns a surface in an error state, not null, on failure. That is why the status is
  // tested and destroy is called on every path.
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  std::optional<Image> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) out = ImageFromSurface(s);
  cairo_surface_destroy(s);
  return out;
}

// mgr is the first member, so the error pointer that libjpeg hands back can be cast to JpegError
// to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg expects error_exit never to return. Jumping back into DecodeJpegInto abandons the decode
// there.
[[noreturn]] void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warning and trace messages are dropped; they don't stop decoding.
void JpegQuiet(j_common_ptr, int) {}

// No C++ object with a destructor may live between setjmp and a longjmp to it: the image is
// filled through a plain pointer after the header is accepted.
bool DecodeJpegInto(std::string_view bytes, Image* out) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  JSAMPLE* volatile row = nullptr;  // volatile: read after a longjmp
  // A nonzero value means JpegFail jumped here. The decoder is destroyed, and the row buffer is
  // freed if it was already allocated (deleting null does nothing).
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    delete[] row;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // A truncated or non-JPEG header ends in a jump to the setjmp branch above, not in a return
  // value.
  jpeg_read_header(&info, TRUE);
  // The size is checked after the header is read and before start_decompress, so an oversized
  // image is refused before any output buffer is allocated.
  if (info.image_width > kMaxSide || info.image_height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Asking for RGB output means three samples per pixel, grayscale sources included. That is why
  // the row holds width × 3 samples.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out->width = static_cast<int>(info.output_width);
  out->height = static_cast<int>(info.output_height);
  out->pixels.resize(static_cast<std::size_t>(out->width) * out->height);
  row = new JSAMPLE[static_cast<std::size_t>(info.output_width) * 3];
  while (info.output_scanline < info.output_height) {
    const std::size_t y = info.output_scanline;
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(row)};
    jpeg_read_scanlines(&info, rows, 1);
    // Each pixel is packed opaque as 0xAARRGGBB. For example, R 0x12, G 0x34 and B 0x56 become
    // 0xFF123456.
    std::uint32_t* dst = out->pixels.data() + y * out->width;
    for (int x = 0; x < out->width; ++x)
      dst[x] = 0xFF000000u | (std::uint32_t(row[3 * x]) << 16) | (std::uint32_t(row[3 * x + 1]) << 8) |
               row[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  delete[] row;
  return true;
}

}  // namespace

// The format is chosen from the leading signature bytes only. Unknown formats and failed decodes
// both give nullopt.
std::optional<Image> DecodeImage(std::string_view bytes) {
  auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) return DecodePng(bytes);
  if (starts("BM")) return DecodeBmp(bytes);
  if (starts("\xFF\xD8\xFF")) {
    Image image;
    // On failure the partly filled image is thrown away.
    if (DecodeJpegInto(bytes, &image)) return image;
  }
  return std::nullopt;
}

bool SaveImagePng(const Image& image, const std::filesystem::path& file) {
  // The pixels must cover the full width × height. Zero or negative sizes are refused before cairo
  // is called.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return false;
  cairo_surface_t* s = SurfaceOverImage(image);
  bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace platform

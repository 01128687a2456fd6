// Pictures through GDI+; BMP through the portable decoder so a 32-bit strip keeps its alpha.
#include "platform/win32/canvas/gdiplus_session.h"

#include <shlwapi.h>

#include <climits>
#include <vector>

#include "platform/bmp_decoder.h"

namespace platform {
namespace {

// Largest width or height accepted when decoding. The image size comes from its header, so larger
// images are refused before their pixels are read.
constexpr UINT kMaxSide = 16384;

// The PNG encoder's class id, looked up once.
bool PngEncoder(CLSID* out) {
  // Gets the byte size of the encoder list, fills a buffer of that size, and scans it for the
  // entry whose MIME type is image/png.
  UINT count = 0, bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  std::vector<unsigned char> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && std::wstring_view(codecs[i].MimeType) == L"image/png") {
      *out = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Image> DecodeImage(std::string_view bytes) {
  // Data starting with BM goes to the portable decoder. Everything else needs GDI+ and a size that
  // fits the UINT taken by SHCreateMemStream.
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "BM") return DecodeBmp(bytes);
  if (bytes.empty() || bytes.size() > UINT_MAX || !EnsureGdiplus()) return std::nullopt;
  IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  if (!stream) return std::nullopt;
  std::optional<Image> out;
  {
    Gdiplus::Bitmap bitmap(stream);
    const UINT w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // The size comes from the header: an absurd one is refused before any pixel is decoded.
    Gdiplus::BitmapData data{};
    Gdiplus::Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    // Pixels are read as premultiplied ARGB, one uint32 per pixel, matching the format
    // SaveImagePng writes.
    if (bitmap.GetLastStatus() == Gdiplus::Ok && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
        bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
      Image image;
      image.width = static_cast<int>(w);
      image.height = static_cast<int>(h);
      image.pixels.resize(static_cast<std::size_t>(w) * h);
      for (UINT y = 0; y < h; ++y) {
        // Stride is in bytes and may exceed width*4, so each row is found by stride and copied on
        // its own. Dividing by 4 turns bytes into uint32 steps.
        const auto* row = static_cast<const std::uint32_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride / 4;
        std::copy(row, row + w, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
      }
      bitmap.UnlockBits(&data);
      out = std::move(image);
    }
  }
  // The bitmap was destroyed at the end of the inner block, before the stream it reads from is
  // released here.
  stream->Release();
  return out;
}

bool SaveImagePng(const Image& image, const std::filesystem::path& file) {
  // Refuses empty sizes and pixel buffers shorter than width*height. For example, a 10x10 image
  // needs at least 100 pixels.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height || !EnsureGdiplus())
    return false;
  CLSID png;
  if (!PngEncoder(&png)) return false;
  // The bitmap wraps the image's own pixel buffer with a stride of width*4 rather than copying it.
  // The const_cast exists because the constructor takes a non-const pointer.
  Gdiplus::Bitmap bitmap(image.width, image.height, image.width * 4, PixelFormat32bppPARGB,
                         reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(image.pixels.data())));
  return bitmap.GetLastStatus() == Gdiplus::Ok && bitmap.Save(file.wstring().c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace platform

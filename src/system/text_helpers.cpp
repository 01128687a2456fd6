/*
 * Thin forwards to the platform text conversions, plus hex and MD5 output, text replacement, an
 * extension check and a file size that reports failure as -1.
 */
#include "system/text_helpers.h"

#include "platform/md5.h"
#include "platform/text.h"

namespace FuntionImpl {

std::string WideToAnsi(std::wstring_view wide) { return platform::WideToAnsi(wide); }
std::wstring AnsiToWide(std::string_view ansi) { return platform::AnsiToWide(ansi); }
std::string WideToUtf8(std::wstring_view wide) { return platform::WideToUtf8(wide); }
std::wstring Utf8ToWide(std::string_view utf8) { return platform::Utf8ToWide(utf8); }

std::string HexOf(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // The high nibble comes first, so byte 0xA5 becomes "a5".
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

std::string Md5Hex(std::string_view bytes) {
  const auto digest = platform::Md5Of(bytes);
  // An empty string stands for a digest that platform::Md5Of did not produce.
  return digest ? HexOf(digest->data(), digest->size()) : std::string();
}

std::wstring ReplaceAll(std::wstring text, std::wstring_view from, std::wstring_view to) {
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a replacement containing `from` is not scanned
  // again. Replacing "a" with "aa" in "aa" gives "aaaa" and ends.
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::wstring::npos; pos += to.size())
    text.replace(pos, from.size(), to);
  return text;
}

// The comparison is case-sensitive, so "SETUP.EXE" gives false.
bool EndsWithExe(std::wstring_view name) { return name.size() >= 4 && name.substr(name.size() - 4) == L".exe"; }

std::int64_t GetFileSize(const std::filesystem::path& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  // Any error from file_size, including a missing file, gives -1.
  return ec ? -1 : static_cast<std::int64_t>(size);
}

}  // namespace FuntionImpl

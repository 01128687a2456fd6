// Text helpers of the FuntionImpl group used across the program.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace FuntionImpl {

std::string WideToAnsi(std::wstring_view wide);
std::wstring AnsiToWide(std::string_view ansi);
std::string WideToUtf8(std::wstring_view wide);
std::wstring Utf8ToWide(std::string_view utf8);

// 32 lower-case hex digits, most significant nibble of each byte first.
std::string HexOf(const unsigned char* bytes, std::size_t count);
// MD5 of a byte string as 32 lower-case hex digits.
std::string Md5Hex(std::string_view bytes);

std::wstring ReplaceAll(std::wstring text, std::wstring_view from, std::wstring_view to);
bool EndsWithExe(std::wstring_view name);
// -1 when the file cannot be read.
std::int64_t GetFileSize(const std::filesystem::path& file);

}  // namespace FuntionImpl

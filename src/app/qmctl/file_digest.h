// Reading inputs named on the command line, with the system's reason when that fails.
#pragma once
#include <cstdio>
#include <string>
#include <system_error>

namespace qmctl {

// The whole file; the error says why it could not be read ("No such file or directory", ...).
std::error_code ReadWholeFile(const std::string& path, std::string& bytes);
// MD5 of everything the stream still holds, as 32 lower-case hexadecimal digits.
std::error_code Md5OfStream(std::FILE* stream, std::string& hex);
std::error_code Md5OfFile(const std::string& path, std::string& hex);

}  // namespace qmctl

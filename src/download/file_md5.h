// MD5 of a whole file.
#pragma once
#include <string>

// Reads the file in 1 MiB blocks; false (and the digest of empty input) when it cannot be opened.
bool FileMd5Hex(const std::string& path, std::string& hex);

#include "download/file_md5.h"

#include <cstdio>
#include <vector>

#include "platform/md5.h"
#include "system/text_helpers.h"

bool FileMd5Hex(const std::string& path, std::string& hex) {
  platform::Md5 md5;
  hex.clear();
  if (!md5.valid()) return false;
  bool readError = false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) {
    std::setvbuf(file, nullptr, _IONBF, 0);  // the block buffer below is the only one
    std::vector<unsigned char> block(1048576);
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) md5.update(block.data(), n);
    readError = std::ferror(file) != 0;  // a folder, or a disk that fails mid-file
    std::fclose(file);
  }
  const auto digest = md5.finish();
  if (digest) hex = FuntionImpl::HexOf(digest->data(), digest->size());
  return file != nullptr && !readError && digest.has_value();
}

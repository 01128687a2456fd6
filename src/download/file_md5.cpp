#include "download/file_md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "system/text_helpers.h"

bool FileMd5Hex(const std::string& path, std::string& hex) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
    hex.clear();
    return false;
  }
  bool readError = false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) {
    std::setvbuf(file, nullptr, _IONBF, 0);  // the block buffer below is the only one
    std::vector<unsigned char> block(1048576);
    std::size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) EVP_DigestUpdate(ctx.get(), block.data(), n);
    readError = std::ferror(file) != 0;  // a folder, or a disk that fails mid-file
    std::fclose(file);
  }
  if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) size = 0;
  hex = FuntionImpl::HexOf(digest, size);
  return file != nullptr && !readError && size > 0;
}

/*
 * Reads files whole or hashes them with MD5, reporting failures as std::error_code. Both paths
 * open the file through Open, which clears errno first. LastError turns a failed call into a
 * generic error, using EIO when errno was left at zero.
 */
#include "app/qmctl/file_digest.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/md5.h"
#include "system/text_helpers.h"

namespace qmctl {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::error_code LastError() { return {errno ? errno : EIO, std::generic_category()}; }

// Opens for reading; a folder opens on some systems and fails at the first read instead.
std::error_code Open(const std::string& path, File& file) {
  errno = 0;
  file.reset(std::fopen(path.c_str(), "rb"));
  return file ? std::error_code() : LastError();
}

}  // namespace

std::error_code ReadWholeFile(const std::string& path, std::string& bytes) {
  File file(nullptr, std::fclose);
  if (const std::error_code problem = Open(path, file)) return problem;
  // bytes is cleared only after the open succeeds, so a failed open leaves the caller's string as
  // it was.
  bytes.clear();
  char block[65536];
  std::size_t n;
  errno = 0;
  while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.append(block, n);
  // fread returning 0 ends the loop both at end of file and on error; ferror tells the two apart.
  return std::ferror(file.get()) ? LastError() : std::error_code();
}

std::error_code Md5OfStream(std::FILE* stream, std::string& hex) {
  platform::Md5 md5;
  if (!md5.valid()) return std::make_error_code(std::errc::not_enough_memory);
  std::vector<unsigned char> block(1048576);
  std::size_t n;
  errno = 0;
  while ((n = std::fread(block.data(), 1, block.size(), stream)) > 0) md5.update(block.data(), n);
  if (std::ferror(stream)) return LastError();
  const std::optional<platform::Md5Digest> digest = md5.finish();
  if (!digest) return std::make_error_code(std::errc::io_error);
  hex = FuntionImpl::HexOf(digest->data(), digest->size());
  return {};
}

std::error_code Md5OfFile(const std::string& path, std::string& hex) {
  File file(nullptr, std::fclose);
  if (const std::error_code problem = Open(path, file)) return problem;
  // Buffering is turned off before the first read, as setvbuf requires.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);  // the 1 MiB block is the only buffer
  return Md5OfStream(file.get(), hex);
}

}  // namespace qmctl

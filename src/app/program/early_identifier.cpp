/*
 * Reads the downloader identifier from the embedded skin archive by a plain text search of its
 * configure.xml, before the UI kit has loaded the skin.
 */
#include "app/program/early_identifier.h"

#include "kit/zip_archive.h"

namespace app {

std::string DownloaderIdFromConfigureText(std::string_view file) {
  // The first three bytes are skipped without checking them. A file shorter than that yields
  // nothing to search.
  const std::string_view text = file.size() >= 3 ? file.substr(3) : std::string_view();
  const std::size_t key = text.find("Downloader_id");
  if (key == std::string_view::npos) return {};
  const std::size_t equals = text.find('=', key);
  if (equals == std::string_view::npos || equals + 2 > text.size()) return {};
  // One character, the opening quote, is assumed to follow "=". With Downloader_id="42", the
  // result is "42". With no closing quote, the rest of the text is returned.
  const std::size_t begin = equals + 2;
  const std::size_t end = text.find('"', begin);
  return std::string(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

std::optional<std::string> ReadEarlyDownloaderId(const void* zip, std::size_t size) {
  if (!zip || size == 0) return std::nullopt;
  auto archive = CZipArchive::OpenFromMemory(zip, size);
  if (!archive) return std::nullopt;
  std::string file;
  // A missing entry still counts as an archive, so the caller gets an empty identifier rather than
  // nothing.
  if (!archive->ReadEntry("configure/configure.xml", file)) return std::string();
  return DownloaderIdFromConfigureText(file);
}

}  // namespace app

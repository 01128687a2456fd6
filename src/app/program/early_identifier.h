// The downloader identifier read straight from the embedded skin, before the kit has it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The text between the quotes after the first "Downloader_id" and its "=" (a text search, not a
// parse), past the file's three-byte byte-order mark; empty when there is none.
std::string DownloaderIdFromConfigureText(std::string_view file);
// From the skin package's "configure/configure.xml": nothing when the bytes are no archive (the
// entry then skips the class name and the search for a running copy); empty when the entry or the
// identifier is missing.
std::optional<std::string> ReadEarlyDownloaderId(const void* zip, std::size_t size);

}  // namespace app

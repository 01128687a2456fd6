/*
 * Lists running processes by walking /proc, where each directory whose whole name is a number is a
 * pid. A process is named by the file name of its exe link, with a trailing " (deleted)" marker
 * cut off. When that link can't be read, the first line of its comm file is used, and a process
 * with neither is skipped. Nothing is returned only when /proc itself can't be opened.
 */
#include "platform/process_list.h"

#include <dirent.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/text.h"

namespace platform {

std::optional<std::vector<ProcessEntry>> ProcessSnapshot() {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc) return std::nullopt;
  std::vector<ProcessEntry> list;
  while (dirent* entry = ::readdir(proc.get())) {
    const std::string_view name = entry->d_name;
    std::uint32_t pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // from_chars must consume the whole name, so entries such as "self" or "12a" are skipped.
    if (ec != std::errc() || end != name.data() + name.size()) continue;
    const std::filesystem::path dir = std::filesystem::path("/proc") / name;
    std::error_code err;
    std::string file = std::filesystem::read_symlink(dir / "exe", err).filename().string();
    constexpr std::string_view kDeleted = " (deleted)";
    if (file.size() > kDeleted.size() && file.compare(file.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
      file.resize(file.size() - kDeleted.size());
    if (err) {
      // Another user's process, or a kernel thread: only the (shortened) command name is readable.
      std::ifstream comm(dir / "comm");
      if (!std::getline(comm, file)) continue;
    }
    list.push_back({pid, Utf8ToWide(file)});
  }
  return list;
}

}  // namespace platform

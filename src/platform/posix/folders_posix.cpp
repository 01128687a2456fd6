/*
 * Resolves the folders the program uses on POSIX from environment variables, the XDG user-dirs
 * file, /proc and the passwd database. Most results can be replaced by a non-empty "platform"
 * developer setting through Overridden. MakeUserFolder creates a private folder and then checks
 * with lstat what is actually at the path before reporting success.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/dev_settings.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// An empty HOME is treated as unset. When neither HOME nor the passwd entry is available, the root
// folder is returned.
fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

// The fallback is an argument, so it is always computed, and the XDG file is read even when an
// override wins.
fs::path Overridden(const char* key, fs::path fallback) {
  if (auto v = DevSetting("platform", key); v && !v->empty()) return fs::path(*v);
  return fallback;
}

// XDG_DESKTOP_DIR from user-dirs.dirs, with $HOME expanded.
fs::path XdgDesktop() {
  fs::path config = std::getenv("XDG_CONFIG_HOME") ? fs::path(std::getenv("XDG_CONFIG_HOME"))
                                                   : HomeFolder() / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DESKTOP_DIR=\"";
    // Only lines starting exactly with XDG_DESKTOP_DIR=" count. Given
    // XDG_DESKTOP_DIR="$HOME/Schreibtisch", the value becomes "$HOME/Schreibtisch", and the home
    // folder plus "/Schreibtisch" is returned.
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (auto q = value.find('"'); q != std::string::npos) value.resize(q);
    if (value.rfind("$HOME", 0) == 0) return HomeFolder().string() + value.substr(5);
    return value;
  }
  return HomeFolder() / "Desktop";
}

}  // namespace

fs::path ProgramPath() {
  std::error_code ec;
  // This is the link target of the running executable. Any error gives an empty path.
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

fs::path TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  fs::path p = (tmp && *tmp) ? fs::path(tmp) : fs::path("/tmp");
  std::error_code ec;
  // weakly_canonical resolves symbolic links in the parts of the path that exist. If it fails, the
  // uncanonicalised path is kept.
  fs::path canonical = fs::weakly_canonical(p, ec);
  return ec ? p : canonical;
}

fs::path DesktopFolder() { return Overridden("desktop_dir", XdgDesktop()); }

fs::path ProgramsFolder() { return Overridden("programs_dir", "/opt"); }

fs::path RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  // Without XDG_RUNTIME_DIR, the user id is put into the folder name so that users sharing the
  // temp folder get separate folders.
  fs::path fallback = (xdg && *xdg) ? fs::path(xdg) / "qm_downloader"
                                    : TempFolder() / ("qm_downloader-" + std::to_string(getuid()));
  return Overridden("runtime_dir", fallback);
}

FolderResult MakeUserFolder(const fs::path& dir) {
  // A path with a trailing slash has no filename, so for "/a/b/" the leaf is "/a/b".
  fs::path leaf = dir.has_filename() ? dir : dir.parent_path();
  std::error_code ec;
  // Parent-creation errors are ignored. The mkdir and lstat below decide the outcome.
  if (leaf.has_parent_path()) fs::create_directories(leaf.parent_path(), ec);
  bool made = ::mkdir(leaf.c_str(), 0700) == 0;
  struct stat st {};
  // lstat does not follow links, so a symbolic link placed at the path is reported Unsafe, not
  // followed.
  if (::lstat(leaf.c_str(), &st) != 0) return FolderResult::Failed;
  if (S_ISLNK(st.st_mode)) return FolderResult::Unsafe;
  if (!S_ISDIR(st.st_mode)) return FolderResult::NotAFolder;
  // An existing folder is accepted only if the effective user owns it and neither group nor others
  // can write to it. Mode 0700 from mkdir passes this check.
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) return FolderResult::Unsafe;
  return made ? FolderResult::Made : FolderResult::Existing;
}

fs::path RegistryFolder() { return Overridden("registry_dir", HomeFolder() / ".local/share/qm_downloader/registry"); }

}  // namespace platform

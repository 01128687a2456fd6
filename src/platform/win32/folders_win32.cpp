#include "platform/folders.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "platform/dev_settings.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

fs::path Overridden(const char* key, fs::path fallback) {
  if (auto v = DevSetting("platform", key); v && !v->empty()) return fs::path(*v);
  return fallback;
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR raw = nullptr;
  fs::path p;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw))) p = raw;
  CoTaskMemFree(raw);
  return p;
}

fs::path WithoutTrailingSeparator(std::wstring p) {
  while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
  return p;
}

}  // namespace

fs::path ProgramPath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return fs::path(std::wstring(buf.data(), n));
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

// GetTempPath may give the 8.3 short form; the installer shows and compares the long one.
fs::path TempFolder() {
  wchar_t shortPath[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, shortPath);
  if (n == 0 || n > MAX_PATH) return {};
  std::vector<wchar_t> longPath(32768);
  const DWORD m = GetLongPathNameW(shortPath, longPath.data(), static_cast<DWORD>(longPath.size()));
  if (m == 0 || m >= longPath.size()) return WithoutTrailingSeparator(shortPath);
  return WithoutTrailingSeparator(std::wstring(longPath.data(), m));
}

fs::path DesktopFolder() { return Overridden("desktop_dir", KnownFolder(FOLDERID_Desktop)); }

// For the 32-bit program on 64-bit Windows this is "Program Files (x86)", where it installs.
fs::path ProgramsFolder() { return Overridden("programs_dir", KnownFolder(FOLDERID_ProgramFiles)); }

// Named mutexes live in the kernel's namespace on Windows; the folder holds per-instance files.
fs::path RuntimeFolder() { return Overridden("runtime_dir", TempFolder() / "qm_downloader"); }

fs::path RegistryFolder() {
  return Overridden("registry_dir", KnownFolder(FOLDERID_LocalAppData) / "qm_downloader" / "registry");
}

// The user's temporary folder is private to the user on Windows (unlike /tmp), so ownership is not
// examined; a reparse point (link or junction) is still refused, as it could lead anywhere.
FolderResult MakeUserFolder(const fs::path& dir) {
  fs::path leaf = dir.has_filename() ? dir : dir.parent_path();
  std::error_code ec;
  if (leaf.has_parent_path()) fs::create_directories(leaf.parent_path(), ec);
  const bool made = CreateDirectoryW(leaf.c_str(), nullptr) != 0;
  const DWORD attributes = GetFileAttributesW(leaf.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FolderResult::Failed;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FolderResult::Unsafe;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FolderResult::NotAFolder;
  return made ? FolderResult::Made : FolderResult::Existing;
}

}  // namespace platform

/*
 * Derives the package's folder name, file name and paths from the skin's layout labels and the
 * configuration, and deletes leftovers of an earlier download. Programs go in the download folder
 * and other packages in the working folder. The ".xml" resume record and the ".db" download record
 * are named by suffix from the package path, so they always sit beside it.
 */
#include "app/install/package_files.h"

#include <filesystem>
#include <system_error>

#include "app/install_paths.h"
#include "config/configure.h"
#include "system/text_helpers.h"

namespace fs = std::filesystem;

namespace app {
namespace {

std::wstring Label(const IInstallWindow& window, const char* name) {
  // A missing label becomes an empty string, which the name helpers then receive as their input.
  return window.LayoutLabelText(name).value_or(std::wstring());
}

constexpr wchar_t kSeparator = static_cast<wchar_t>(fs::path::preferred_separator);

void RemoveIfPresent(const std::wstring& path) {
  std::error_code ec;
  // The error_code overload turns a missing file or a failed removal into a silent no-op instead
  // of an exception.
  fs::remove(fs::path(FuntionImpl::WideToAnsi(path)), ec);
}

}  // namespace

std::wstring GetPackageFolderName(const IInstallWindow& window) {
  return PackageFolderNameOf(Label(window, "Extra_download_url"), Label(window, "Software_name"));
}

std::wstring GetPackageName(IInstallWindow& window) {
  return PackageNameOf(Label(window, "Extra_download_url"), window.Configure().Software_version);
}

bool GetDownloadDir(const IInstallWindow& window, std::wstring& dir) {
  return MakeDownloadDir(GetPackageFolderName(window), dir);
}

PackagePaths GetPackagePaths(IInstallWindow& window, const std::wstring& downloadDir) {
  PackagePaths paths;
  const std::wstring name = GetPackageName(window);
  paths.package = FuntionImpl::EndsWithExe(window.Configure().Extra_download_url)
                      ? downloadDir + name
                      : window.WorkDir() + kSeparator + name;
  paths.resumeRecord = paths.package + L".xml";
  paths.downloadRecord = paths.package + L".db";
  return paths;
}

void ClearAppData(IInstallWindow& window) {
  std::wstring dir;
  // Only the path is wanted; an existing folder is fine and a missing one holds nothing to delete.
  MakeDownloadDir(GetPackageFolderName(window), dir);
  const std::wstring package = dir + GetPackageName(window);
  RemoveIfPresent(package);
  RemoveIfPresent(package + L".xml");
}

}  // namespace app

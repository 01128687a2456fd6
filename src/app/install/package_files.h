// The package's folder, file names and side files, from the window's layout labels.
#pragma once
#include <string>

#include "app/install_window.h"

namespace app {

// From the skin's Extra_download_url label: the name between its last "/" and the next "."; the
// Software_name label when that cannot be cut.
std::wstring GetPackageFolderName(const IInstallWindow& window);
// Last part of that label cut before its last ".", "_", Software_version, ".exe" or ".apk".
std::wstring GetPackageName(IInstallWindow& window);
// Temporary folder + package folder name + separator, created with its parents.
bool GetDownloadDir(const IInstallWindow& window, std::wstring& dir);

struct PackagePaths {
  std::wstring package;         // the downloaded installer (or .apk)
  std::wstring resumeRecord;    // package + ".xml", kept by the download engine
  std::wstring downloadRecord;  // package + ".db", "version###md5" of an earlier download
};
// Programs (Extra_download_url ends with ".exe") in the download folder, others in the working folder.
PackagePaths GetPackagePaths(IInstallWindow& window, const std::wstring& downloadDir);

// Deletes the package and its resume record from the download folder.
void ClearAppData(IInstallWindow& window);

}  // namespace app

// Where the installer keeps its package, log and side files, and what it calls them.
#pragma once
#include <string>

class CConfigure;
class CPaintManagerUI;

namespace app {

// The same rules on the label texts themselves, for callers that hold no paint manager.
std::wstring PackageFolderNameOf(const std::wstring& extraDownloadLabel, const std::wstring& softwareNameLabel);
std::wstring PackageNameOf(const std::wstring& extraDownloadLabel, const std::wstring& version);
bool MakeDownloadDir(const std::wstring& packageFolderName, std::wstring& dir);

// From the layout label Extra_download_url (the embedded value, not the server's): the characters
// after the last "/" up to the first "." after it; the label Software_name when that cannot be cut.
std::wstring GetPackageFolderName(CPaintManagerUI& manager);
// The last path part of the same label cut before its last ".", "_", the version, then ".exe" when
// the label ends with ".exe", otherwise ".apk". Characters of the version that a file name cannot
// hold (separators among them) become "_".
std::wstring GetPackageName(CPaintManagerUI& manager, const std::wstring& version);
// Temporary folder + package folder name + separator, created with its parents.
bool GetDownloadDir(CPaintManagerUI& manager, std::wstring& dir);
// Temporary folder (products whose Extra_download_url ends with ".exe") or the desktop, + package
// folder name.
std::wstring WorkDirPath(const CConfigure& config, CPaintManagerUI& manager);
// The same, created with its parents.
bool GetWorkDir(const CConfigure& config, CPaintManagerUI& manager, std::wstring& dir);

}  // namespace app

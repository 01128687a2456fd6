#include "app/install_paths.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "config/configure.h"
#include "kit/paint_manager.h"
#include "platform/folders.h"
#include "system/text_helpers.h"

namespace fs = std::filesystem;

namespace app {
namespace {

std::wstring LabelText(CPaintManagerUI& manager, const wchar_t* name) {
  const CControlUI* label = manager.FindControl(name);
  return label ? label->GetText() : std::wstring();
}

std::wstring Wide(const fs::path& path) { return FuntionImpl::AnsiToWide(path.string()); }

constexpr wchar_t kSeparator = static_cast<wchar_t>(fs::path::preferred_separator);

// Something other than a folder at the path counts as made, as "file exists" does for the system
// call this stands in for (the package write fails later instead). A folder someone else prepared
// in a shared place does not.
bool MakeFolder(const std::wstring& dir) {
  const platform::FolderResult r = platform::MakeUserFolder(fs::path(FuntionImpl::WideToAnsi(dir)));
  return r == platform::FolderResult::Made || r == platform::FolderResult::Existing ||
         r == platform::FolderResult::NotAFolder;
}

// The version comes from the update server: it may name a file, never a folder to climb into.
std::wstring AsFileNamePart(std::wstring text) {
  for (wchar_t& c : text)
    if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) c = L'_';
  return text;
}

}  // namespace

std::wstring PackageFolderNameOf(const std::wstring& url, const std::wstring& softwareNameLabel) {
  const std::size_t slash = url.rfind(L'/');
  if (slash != std::wstring::npos) {
    const std::size_t dot = url.find(L'.', slash + 1);
    if (dot != std::wstring::npos) return url.substr(slash + 1, dot - slash - 1);
  }
  return softwareNameLabel;
}

std::wstring PackageNameOf(const std::wstring& url, const std::wstring& version) {
  const std::size_t slash = url.rfind(L'/');
  std::wstring name = slash == std::wstring::npos ? url : url.substr(slash + 1);
  if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
  return name + L"_" + AsFileNamePart(version) + (FuntionImpl::EndsWithExe(url) ? L".exe" : L".apk");
}

bool MakeDownloadDir(const std::wstring& packageFolderName, std::wstring& dir) {
  dir = Wide(platform::TempFolder()) + kSeparator + packageFolderName + kSeparator;
  return MakeFolder(dir);
}

std::wstring GetPackageFolderName(CPaintManagerUI& manager) {
  return PackageFolderNameOf(LabelText(manager, L"Extra_download_url"), LabelText(manager, L"Software_name"));
}

std::wstring GetPackageName(CPaintManagerUI& manager, const std::wstring& version) {
  return PackageNameOf(LabelText(manager, L"Extra_download_url"), version);
}

bool GetDownloadDir(CPaintManagerUI& manager, std::wstring& dir) {
  return MakeDownloadDir(GetPackageFolderName(manager), dir);
}

std::wstring WorkDirPath(const CConfigure& config, CPaintManagerUI& manager) {
  const fs::path base =
      FuntionImpl::EndsWithExe(config.Extra_download_url) ? platform::TempFolder() : platform::DesktopFolder();
  return Wide(base) + kSeparator + GetPackageFolderName(manager);
}

bool GetWorkDir(const CConfigure& config, CPaintManagerUI& manager, std::wstring& dir) {
  dir = WorkDirPath(config, manager);
  return MakeFolder(dir);
}

}  // namespace app

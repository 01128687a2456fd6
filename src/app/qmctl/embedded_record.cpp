/*
 * Hands a skin package, read from a file or taken from the program's resources, to the kit and
 * builds the main layout into the manager. Problems come back as a returned string instead of
 * being printed. The string is empty on success, so callers test it with empty().
 */
#include "app/qmctl/embedded_record.h"

#include "app/qmctl/file_digest.h"
#include "kit/dialog_builder.h"
#include "platform/resource.h"
#include "system/text_helpers.h"

namespace qmctl {

std::string LoadSkinLayout(const char* skinFile, CPaintManagerUI& manager) {
  bool zipOk;
  if (skinFile) {
    std::string bytes;
    if (const std::error_code problem = ReadWholeFile(skinFile, bytes))
      return std::string("--skin ") + skinFile + ": " + problem.message();
    zipOk = CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size());
  } else {
    const platform::ResourceBytes res = platform::FindResource("ZIPRES", 138);
    zipOk = CPaintManagerUI::SetResourceZip(res.data, res.size);
  }
  if (!zipOk) return "the skin package is not a readable zip archive";
  CDialogBuilder builder;
  auto root = builder.Create(L"InstallMainWnd.xml", &manager);
  if (!root)
    return "cannot build InstallMainWnd.xml from the skin: " + FuntionImpl::WideToAnsi(builder.GetLastError());
  manager.AttachDialog(std::move(root));
  return {};
}

}  // namespace qmctl

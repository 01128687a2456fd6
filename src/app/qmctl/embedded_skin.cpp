#include "app/qmctl/embedded_skin.h"

#include <cstdio>
#include <string>

#include "app/qmctl/file_digest.h"
#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"
#include "system/text_helpers.h"

namespace qmctl {

bool OpenSkin(const char* command, const char* skinFile, CPaintManagerUI& manager) {
  bool zipOk;
  std::string bytes;
  if (skinFile) {
    if (const std::error_code problem = ReadWholeFile(skinFile, bytes)) {
      std::fprintf(stderr, "qmctl %s: --skin %s: %s\n", command, skinFile, problem.message().c_str());
      return false;
    }
    zipOk = CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size());
  } else {
    const platform::ResourceBytes res = platform::FindResource("ZIPRES", 138);
    zipOk = CPaintManagerUI::SetResourceZip(res.data, res.size);
  }
  if (!zipOk) {
    std::fprintf(stderr, "qmctl %s: the skin package is not a readable zip archive\n", command);
    return false;
  }
  CDialogBuilder builder;
  auto root = builder.Create(L"InstallMainWnd.xml", &manager);
  if (!root) {
    std::fprintf(stderr, "qmctl %s: cannot build InstallMainWnd.xml from the skin: %s\n", command,
                 FuntionImpl::WideToAnsi(builder.GetLastError()).c_str());
    return false;
  }
  manager.AttachDialog(std::move(root));
  return true;
}

}  // namespace qmctl

/*
 * Opens the skin for a command by leaving the choice of package to UseSkinPackage, then builds
 * InstallMainWnd.xml and attaches it to the manager. When the layout cannot be built, the dialog
 * builder's last error is printed.
 */
#include "app/qmctl/embedded_skin.h"

#include <cstdio>
#include <string>

#include "app/qmctl/skin_package.h"
#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "system/text_helpers.h"

namespace qmctl {

bool OpenSkin(const char* command, const char* skinFile, CPaintManagerUI& manager) {
  if (UseSkinPackage(command, skinFile) != 0) return false;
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

/*
 * Hands the skin zip to CPaintManagerUI. The zip comes from a file read whole into memory, or
 * otherwise from the tool's ZIPRES resource 138. An unreadable file and bytes that SetResourceZip
 * rejects each give status 1, with the reason on standard error.
 */
#include "app/qmctl/skin_package.h"

#include <cstdio>
#include <string>

#include "app/qmctl/file_digest.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"

namespace qmctl {

int UseSkinPackage(const char* command, const char* skinFile) {
  bool zipOk;
  if (skinFile) {
    std::string bytes;
    if (const std::error_code problem = ReadWholeFile(skinFile, bytes)) {
      std::fprintf(stderr, "qmctl %s: --skin %s: %s\n", command, skinFile, problem.message().c_str());
      return 1;
    }
    zipOk = CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size());
  } else {
    const platform::ResourceBytes res = platform::FindResource("ZIPRES", 138);
    zipOk = CPaintManagerUI::SetResourceZip(res.data, res.size);
  }
  if (!zipOk) {
    std::fprintf(stderr, "qmctl %s: the skin package is not a readable zip archive\n", command);
    return 1;
  }
  return 0;
}

}  // namespace qmctl

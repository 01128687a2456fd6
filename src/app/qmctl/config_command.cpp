// qmctl config [--skin FILE]: the product record as the install worker refreshes it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/log_setup.h"
#include "app/qmctl/commands.h"
#include "config/configure.h"
#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"
#include "system/text_helpers.h"

namespace {

bool ReadFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int RunConfigCommand(int argc, char** argv) {
  const char* skinFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--skin") == 0 && i + 1 < argc) {
      skinFile = argv[++i];
    } else {
      std::fprintf(stderr, "usage: qmctl config [--skin FILE]\n");
      return 2;
    }
  }

  bool zipOk;
  if (skinFile) {
    std::string bytes;
    if (!ReadFile(skinFile, bytes)) {
      std::fprintf(stderr, "qmctl config: cannot read the skin file %s\n", skinFile);
      return 1;
    }
    zipOk = CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size());
  } else {
    const platform::ResourceBytes res = platform::FindResource("ZIPRES", 138);
    zipOk = CPaintManagerUI::SetResourceZip(res.data, res.size);
  }
  if (!zipOk) {
    std::fprintf(stderr, "qmctl config: the skin package is not a readable zip archive\n");
    return 1;
  }

  CPaintManagerUI manager;
  CDialogBuilder builder;
  auto root = builder.Create(L"InstallMainWnd.xml", &manager);
  if (!root) {
    std::fprintf(stderr, "qmctl config: cannot build InstallMainWnd.xml from the skin: %s\n",
                 FuntionImpl::WideToAnsi(builder.GetLastError()).c_str());
    return 1;
  }
  manager.AttachDialog(std::move(root));

  app::ConfigureConsoleLog();
  CConfigure config;
  config.loadProductConfig(manager);
  // The install worker's refresh: the server reply when it parses, the embedded record otherwise.
  if (config.m_nLoadState != 2) {
    config.getDownloadInfoXml(true);
    config.parseDownloadInfoXml();
    if (config.m_nLoadState != 2) config.loadConfigFile(manager);
  }
  if (config.m_nLoadState == 2) config.printContent();
  CPaintManagerUI::Term();
  return config.m_nLoadState == 2 ? 0 : 1;
}

// qmctl config [--skin FILE] [--json]: the product record as the install worker refreshes it.
#include <cstdio>
#include <string>

#include "app/log_setup.h"
#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/file_digest.h"
#include "app/qmctl/record_json.h"
#include "app/qmctl/skin_package.h"
#include "app/qmctl/usage.h"
#include "config/configure.h"
#include "kit/dialog_builder.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace {
// Exit code when a record loaded but came from the skin rather than from the update server's
// reply.
constexpr int kEmbeddedRecordUsed = 3;
}  // namespace

int RunConfigCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("config").c_str(), stdout);
    return 0;
  }
  const char* skinFile = nullptr;
  bool json = false;
  // Only --skin VALUE and --json are accepted; a later --skin replaces an earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--skin") {
      if (i + 1 >= argc) return qmctl::UsageError("config", "--skin needs a value");
      skinFile = argv[++i];
    } else if (a == "--json") {
      json = true;
    } else if (qmctl::IsOption(a)) {
      return qmctl::UsageError("config", "unknown option " + a);
    } else {
      return qmctl::UsageError("config", "unexpected argument " + a);
    }
  }

  // A nonzero result is already the exit code of the failed skin step.
  if (const int failed = qmctl::UseSkinPackage("config", skinFile)) return failed;

  // The main layout is attached to the manager before the config reads its record from it.
  CPaintManagerUI manager;
  CDialogBuilder builder;
  auto root = builder.Create(L"InstallMainWnd.xml", &manager);
  if (!root) {
    std::fprintf(stderr, "qmctl config: cannot build InstallMainWnd.xml from the skin: %s\n",
                 FuntionImpl::WideToAnsi(builder.GetLastError()).c_str());
    return 1;
  }
  manager.AttachDialog(std::move(root));

  // JSON alone on standard output: scripts read it whole.
  if (json)
    qmlog::ConfigureLog(false, "");
  else
    app::ConfigureConsoleLog();
  CConfigure config;
  config.loadProductConfig(manager);
  // The install worker's refresh: the server reply when it parses, the embedded record otherwise.
  if (config.m_nLoadState != 2) {
    // Fetching and parsing run only when the first load did not reach state 2. If the reply still
    // fails, the skin's record is loaded as the fallback.
    config.getDownloadInfoXml(true);
    config.parseDownloadInfoXml();
    if (config.m_nLoadState != 2) config.loadConfigFile(manager);
  }
  // State 2 is the only value treated as loaded, and the record is printed before the kit is shut
  // down.
  const bool loaded = config.m_nLoadState == 2;
  if (loaded) {
    if (json)
      std::fputs(qmctl::RecordJson(config).c_str(), stdout);
    else
      config.printContent();
  }
  // The source is copied out before Term so the exit code can be chosen afterwards. A source other
  // than 1 yields exit code 3 with a note on standard error.
  const int source = config.m_nLoadSource;
  CPaintManagerUI::Term();
  if (!loaded) {
    std::fprintf(stderr, "qmctl config: no product record could be loaded\n");
    return 1;
  }
  if (source != 1) {
    std::fprintf(stderr, "qmctl config: the update server's reply was not used; this is the embedded record\n");
    return kEmbeddedRecordUsed;
  }
  return 0;
}

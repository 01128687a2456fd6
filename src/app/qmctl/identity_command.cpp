// qmctl identity: the reporting library's machine identity, as the telemetry sender establishes it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "system/logging.h"
#include "app/qmctl/traced_reporter.h"
#include "app/qmctl/usage.h"

int RunIdentityCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("identity").c_str(), stdout);
    return 0;
  }
  // The loop never gets past its first pass. Any argument ends the command with a usage error:
  // "unknown option" when IsOption accepts it, otherwise "unexpected argument".
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    return qmctl::UsageError("identity", (qmctl::IsOption(a) ? "unknown option " : "unexpected argument ") + a);
  }
  qmlog::ConfigureLogToStandardError();
  qmctl::PrintRequestsAsTheyLeave();
  std::error_code ec;
  WebLog log(std::filesystem::current_path(ec));
  const char* guid = nullptr;
  const char* user = nullptr;
  // A nonzero result, a null guid or an empty guid all count as no identity and give exit status
  // 5. A null user id prints as empty.
  if (log.GetUserIdentity(&guid, &user) != 0 || !guid || !*guid) {
    std::fprintf(stderr, "qmctl identity: no identity could be established\n");
    return 5;
  }
  std::printf("guid: %s\nuser id: %s\n", guid, user ? user : "");
  return 0;
}

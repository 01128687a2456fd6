// qmctl proxy: the user's proxy configuration as the install worker logs it.
#include <cstdio>
#include <optional>
#include <string>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/usage.h"
#include "platform/proxy_settings.h"
#include "services/proxy_discovery.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace {

// Pads the label to 13 columns so the values line up; a missing value prints as "(not set)".
void PrintItem(const char* label, const std::optional<std::wstring>& text) {
  std::printf("%-13s %s\n", label, text ? FuntionImpl::WideToUtf8(*text).c_str() : "(not set)");
}

}  // namespace

// Calls services::GetIEProxyConfig after logging has been sent to standard error, so its log lines
// come before the report. The integer it returns is printed last, and only when
// platform::CurrentUserProxyConfig succeeds. Otherwise the command prints the error number and
// exits with status 1.
int RunProxyCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("proxy").c_str(), stdout);
    return 0;
  }
  if (const int usage = qmctl::NoArgumentsExpected("proxy", argc, argv)) return usage;
  qmlog::ConfigureLogToStandardError();
  const int result = services::GetIEProxyConfig();
  const platform::ProxyQuery query = platform::CurrentUserProxyConfig();
  if (!query.succeeded) {
    std::fprintf(stderr, "qmctl proxy: the system's proxy settings could not be read (error %u)\n",
                 static_cast<unsigned>(query.error));
    return 1;
  }
  PrintItem("script:", query.config.autoConfigUrl);
  PrintItem("proxy server:", query.config.proxy);
  PrintItem("bypass:", query.config.proxyBypass);
  std::printf("%-13s %d\n", "result:", result);
  return 0;
}

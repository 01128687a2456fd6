// qmctl country: the user's country as the installer's country gate sees it.
#include <cstdio>
#include <string>

#include "app/install_paths.h"
#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/embedded_skin.h"
#include "app/qmctl/failure_text.h"
#include "app/qmctl/tool_host.h"
#include "app/qmctl/usage.h"
#include "config/configure.h"
#include "kit/paint_manager.h"
#include "services/country_gate.h"
#include "system/endpoints.h"
#include "system/logging.h"
#include "system/text_helpers.h"

int RunCountryCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("country").c_str(), stdout);
    return 0;
  }
  // Any argument at all is a usage error, and the helper's nonzero result is the exit code.
  if (const int usage = qmctl::NoArgumentsExpected("country", argc, argv)) return usage;
  CPaintManagerUI manager;
  if (!qmctl::OpenSkin("country", nullptr, manager)) return 1;
  qmlog::ConfigureLogToStandardError();
  CConfigure config;
  config.loadProductConfig(manager);
  // The kit is shut down once the record is in the config; the lookup below runs through the host
  // built from that config.
  CPaintManagerUI::Term();
  qmctl::ToolHost host(config, L"", L"");
  const services::CountryLookup lookup = services::LookUpCountry(host);
  // An empty code is the failure signal, and the cause is picked from the lookup. No reply with a
  // curl code gives that code in words. No reply without one is an empty reply. A reply that did
  // not parse is not JSON, and a parsed reply lacked countryCode.
  const std::wstring code = host.CountryCode().get();
  if (code.empty()) {
    const std::string address = endpoints::Geo();
    const std::string cause = !lookup.replied ? (lookup.curlCode != 0 ? qmctl::CurlCause(lookup.curlCode) : "empty reply")
                              : !lookup.parsed ? "the reply is not JSON"
                                               : "the reply has no countryCode";
    std::fprintf(stderr, "qmctl country: %s: %s\n", address.c_str(), cause.c_str());
    return 1;
  }
  // The gate itself, against the embedded record's forbidden countries (the code is cached now).
  const bool excluded = services::IsNotSupport(host, true);
  // One line on standard output: the UTF-8 country code, then "excluded" or "allowed" from the
  // gate.
  std::printf("%s %s\n", FuntionImpl::WideToUtf8(code).c_str(), excluded ? "excluded" : "allowed");
  return 0;
}

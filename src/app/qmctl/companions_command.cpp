// qmctl companions --installer-name NAME: the companion programs a toolkit installer of that name
// would be given, as JSON on standard output.
#include <json/json.h>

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
#include "services/companion_list.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace {

// Exit codes besides 0 and the usage error: 4 when the name carries no companion key, and 1 for
// every request failure and for any other outcome.
constexpr int kRequestFailed = 1;
constexpr int kNoCompanionKey = 4;

// Pairs each record with the local path at the same index of localPaths and writes one object per
// record, with wide strings converted to UTF-8. emitUTF8 keeps non-ASCII text unescaped, and a
// newline ends the output.
std::string CompanionsJson(const services::CompanionLists& lists) {
  Json::Value all(Json::arrayValue);
  const std::vector<services::CompanionRecord> records = lists.records();
  const std::vector<std::wstring> paths = lists.localPaths();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const services::CompanionRecord& r = records[i];
    Json::Value c(Json::objectValue);
    c["pid"] = r.pid;
    c["parent_pid"] = r.parent_pid;
    c["download"] = FuntionImpl::WideToUtf8(r.download);
    c["local_path"] = FuntionImpl::WideToUtf8(paths[i]);
    c["install_dir"] = FuntionImpl::WideToUtf8(r.installDir);
    c["launch_name"] = FuntionImpl::WideToUtf8(r.launchName);
    c["version"] = FuntionImpl::WideToUtf8(r.version);
    c["file_size"] = FuntionImpl::WideToUtf8(r.fileSize);
    c["file_md5"] = FuntionImpl::WideToUtf8(r.fileMd5);
    all.append(c);
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "  ";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, all) + "\n";
}

}  // namespace

int RunCompanionsCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("companions").c_str(), stdout);
    return 0;
  }
  std::string name;
  // The only accepted argument is --installer-name with its value. A repeated flag keeps the last
  // value, and any bare word is refused.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--installer-name") {
      if (i + 1 >= argc) return qmctl::UsageError("companions", "--installer-name needs a value");
      name = argv[++i];
    } else if (qmctl::IsOption(a)) {
      return qmctl::UsageError("companions", "unknown option " + a);
    } else {
      return qmctl::UsageError("companions", "unexpected argument " + a);
    }
  }
  if (name.empty()) return qmctl::UsageError("companions", "--installer-name NAME is required");

  // The skin's embedded record feeds the config. The host combines that config with the installer
  // name, converted from the system code page, and the work folder before the fetch.
  CPaintManagerUI manager;
  if (!qmctl::OpenSkin("companions", nullptr, manager)) return 1;
  qmlog::ConfigureLogToStandardError();
  CConfigure config;
  config.loadProductConfig(manager);
  qmctl::ToolHost host(config, FuntionImpl::AnsiToWide(name), app::WorkDirPath(config, manager));
  const services::CompanionFetch fetch = services::FetchCompanions(host);
  // The kit is shut down right after the fetch; the listing printed below is read from the host,
  // not from the manager.
  CPaintManagerUI::Term();

  using services::CompanionOutcome;
  // Only the Listed case writes to standard output; each other case writes one line to standard
  // error.
  switch (fetch.outcome) {
    case CompanionOutcome::Listed:
      std::fputs(CompanionsJson(host.Companions()).c_str(), stdout);
      return 0;
    // The separator and symbol outcomes mean the same thing to the user, so they share one message
    // and exit code 4.
    case CompanionOutcome::NoSeparator:
    case CompanionOutcome::NoSymbol:
      std::fprintf(stderr, "qmctl companions: %s carries no companion key (after its last \"_\": \"2\" and more "
                           "than 20 characters); the installer would ask nothing\n", name.c_str());
      return kNoCompanionKey;
    case CompanionOutcome::NoClient:
      std::fprintf(stderr, "qmctl companions: no HTTP client could be started\n");
      return kRequestFailed;
    case CompanionOutcome::TransferFailed:
      std::fprintf(stderr, "qmctl companions: %s: %s\n", fetch.url.c_str(), qmctl::CurlCause(fetch.curlCode).c_str());
      return kRequestFailed;
    case CompanionOutcome::EmptyReply:
      std::fprintf(stderr, "qmctl companions: %s: empty reply\n", fetch.url.c_str());
      return kRequestFailed;
    case CompanionOutcome::BadReply:
      std::fprintf(stderr, "qmctl companions: %s: the reply is not JSON\n", fetch.url.c_str());
      return kRequestFailed;
    // NotToolkit prints nothing and falls through to the request-failure code.
    case CompanionOutcome::NotToolkit: break;
  }
  return kRequestFailed;
}

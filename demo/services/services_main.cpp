// qm_demo_services: the fake outside services of a demonstration run, on loopback, each logging
// the requests it receives; and the summary of those logs.
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "demo_services.h"
#include "platform/stop_request.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: qm_demo_services --dir DIR --update-reply FILE --package FILE --package-path /PATH\n"
    "                        [--data-key KEY] [--set SECTION.KEY=VALUE]...\n"
    "       qm_demo_services --summary DIR\n"
    "The first form starts the services, writes DIR/settings.ini pointing every endpoint at them (with the\n"
    "--set values added), logs each service's requests to DIR/requests/NAME.log, writes DIR/services.ready\n"
    "once it serves, and runs until interrupted or terminated. The second prints how many requests each\n"
    "service received and the event names they carried, in order.\n";

// Prints the reason and the usage text; exit status 2.
int Usage(const std::string& why) {
  std::cerr << "qm_demo_services: " << why << "\n" << kUsage;
  return 2;
}

// nullopt when the file cannot be opened; otherwise its bytes unchanged.
std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The log names come from requests/index, one a line, written by the serving form; a missing or
// empty index is reported as no logs and exits 1.
int Summary(const fs::path& dir) {
  const fs::path logs = dir / "requests";
  std::vector<std::string> names;
  std::ifstream index(logs / "index");
  for (std::string name; std::getline(index, name);)
    if (!name.empty()) names.push_back(name);
  if (names.empty()) {
    std::cerr << "qm_demo_services: no request logs in " << logs.string() << "\n";
    return 1;
  }
  demo::PrintSummary(std::cout, demo::SummarizeLogs(logs, names));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Only exactly two arguments select the summary form; --summary with anything else falls through
  // to option parsing and is refused as an unknown option.
  if (args.size() == 2 && args[0] == "--summary") return Summary(args[1]);

  fs::path dir, replyFile, packageFile;
  demo::DemoServiceOptions options;
  std::vector<std::pair<std::string, std::string>> extra;  // "SECTION.KEY", value
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    // Every option except --help takes a value, so the next argument is consumed whatever it looks
    // like.
    if (i + 1 == args.size()) return Usage("missing value after " + a);
    const std::string& v = args[++i];
    if (a == "--dir") dir = v;
    else if (a == "--update-reply") replyFile = v;
    else if (a == "--package") packageFile = v;
    else if (a == "--package-path") options.packagePath = v;
    else if (a == "--data-key") options.dataSigningKey = v;
    else if (a == "--set") {
      // The first dot must come before the first '='; e.g. "net.proxy=a.b" gives key "net.proxy"
      // and value "a.b", while "proxy=a.b" is refused because its only dot is after the '='.
      const auto dot = v.find('.'), eq = v.find('=');
      if (dot == std::string::npos || eq == std::string::npos || dot > eq) return Usage("bad --set " + v);
      extra.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      return Usage("unknown option " + a);
    }
  }
  if (dir.empty() || replyFile.empty() || packageFile.empty() || options.packagePath.empty())
    return Usage("--dir, --update-reply, --package and --package-path are needed");
  const auto reply = ReadWhole(replyFile);
  const auto package = ReadWhole(packageFile);
  if (!reply || !package) {
    // Names the file that failed; when both failed, the reply file is named.
    std::cerr << "qm_demo_services: cannot read " << (reply ? packageFile : replyFile).string() << "\n";
    return 1;
  }
  options.updateReply = *reply;
  options.packageBytes = *package;

  platform::CatchStopRequests();
  std::error_code ec;
  // A failure here is not checked on its own; it surfaces when the ready file cannot be renamed
  // into place.
  fs::create_directories(dir / "requests", ec);
  demo::DemoServices services(std::move(options));
  qmtest::SettingsOverride settings(dir);
  services.pointAt(settings);
  // The --set values are applied after pointAt, so they can replace an endpoint it wrote; each key
  // is split at its first dot into section and key.
  for (const auto& [key, value] : extra) {
    const auto dot = key.find('.');
    settings.set(key.substr(0, dot), key.substr(dot + 1), value);
  }
  demo::RequestLogs logs(dir / "requests");
  services.addTo(logs);
  {
    // The inner block closes both streams, flushing them, before the rename; the index is written
    // first, so it is there once services.ready appears.
    std::ofstream index(dir / "requests" / "index", std::ios::trunc);
    for (const std::string& name : logs.names()) index << name << '\n';
    std::ofstream ready(dir / "services.ready.part", std::ios::trunc);
    ready << "update=" << services.updateOrigin() << "\npackage=" << services.packageOrigin() << '\n';
  }
  fs::rename(dir / "services.ready.part", dir / "services.ready", ec);  // readers never see half of it
  if (ec) {
    std::cerr << "qm_demo_services: cannot write " << (dir / "services.ready").string() << "\n";
    return 1;
  }
  // Polls every 100 ms; a failed write in these polls is left for a later poll to retry.
  while (platform::PendingStopRequest() == platform::StopRequest::None) {
    logs.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // One last poll picks up the requests that arrived since the previous one; only its result
  // decides the exit status.
  if (!logs.poll()) {
    std::cerr << "qm_demo_services: a request log could not be written\n";
    return 1;
  }
  return 0;
}

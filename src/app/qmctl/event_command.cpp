// qmctl event CATEGORY ACTION LABEL [--wait]: one event through the whole telemetry path.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/embedded_skin.h"
#include "system/logging.h"
#include "app/qmctl/traced_reporter.h"
#include "app/qmctl/usage.h"
#include "config/configure.h"
#include "kit/paint_manager.h"
#include "platform/system_info.h"
#include "system/enum_language.h"
#include "system/text_helpers.h"
#include "telemetry/single_user_log.h"

namespace {

// Exit 4 when LogEvent reports telemetry off, and 5 when any report was not delivered or the
// sender outlived the exit wait.
constexpr int kTelemetryOff = 4;
constexpr int kNotDelivered = 5;

// What the funnel body asks of the installer window, answered from the embedded record.
class RecordWindow : public telemetry::IFunnelWindow {
 public:
  // The version is converted to the system code page once. The language comes from the user's
  // default UI language, not from the record.
  explicit RecordWindow(const CConfigure& config)
      : m_version(FuntionImpl::WideToAnsi(config.Software_version)),
        m_language(language::FromWindowsLanguageId(platform::UserDefaultUILanguage())) {}
  std::string ConfiguredProductVersionAnsi() const override { return m_version; }
  int CurrentUiLanguage() const override { return m_language; }

 private:
  std::string m_version;
  int m_language;
};

}  // namespace

int RunEventCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("event").c_str(), stdout);
    return 0;
  }
  bool wait = false;
  const char* skinFile = nullptr;
  std::vector<std::string> words;
  // --wait and --skin may appear anywhere. After "--" every remaining argument is a word, even one
  // that looks like an option. Exactly three words are needed.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--wait") {
      wait = true;
    } else if (a == "--skin") {
      if (i + 1 >= argc) return qmctl::UsageError("event", "--skin needs a value");
      skinFile = argv[++i];
    } else if (a == "--") {
      for (++i; i < argc; ++i) words.push_back(argv[i]);
    } else if (qmctl::IsOption(a)) {
      return qmctl::UsageError("event", "unknown option " + a);
    } else {
      words.push_back(a);
    }
  }
  if (words.size() < 3) return qmctl::UsageError("event", "CATEGORY, ACTION and LABEL are needed");
  if (words.size() > 3) return qmctl::UsageError("event", "unexpected argument " + words[3]);

  CPaintManagerUI manager;
  if (!qmctl::OpenSkin("event", skinFile, manager)) return 1;
  qmlog::ConfigureLogToStandardError();
  qmctl::PrintRequestsAsTheyLeave();
  CConfigure config;
  // The record comes from loadConfigFile alone, the same call config uses as its embedded
  // fallback.
  config.loadConfigFile(manager);
  RecordWindow window(config);

  std::error_code ec;
  const std::filesystem::path work = std::filesystem::current_path(ec);
  qmctl::TracedReporter* reporter = nullptr;
  CSingleUserLog::Options options = CSingleUserLog::DefaultOptions();
  // The factory both builds the reporter and stores it in reporter, so its undelivered count can
  // be read later. The destroyer casts back to the concrete type before deleting.
  options.createReporter = [&] { return reporter = new qmctl::TracedReporter(work); };
  options.destroyReporter = [](IWebLog* r) { delete static_cast<qmctl::TracedReporter*>(r); };
  int result;
  int failed;
  {
    // The log lives in this block so it is torn down before Term; its results are copied into
    // result and failed first.
    CSingleUserLog log(options);
    log.SetBaseInfo(config.Downloader_id, config.Site_id, config.Language_id,
                    FuntionImpl::WideToUtf8(config.Software_name), FuntionImpl::WideToUtf8(config.Extra_download_url),
                    config.IsToolkit != 0, work.wstring(), config.MainPid, &window);
    // Arguments come in the system code page; reports carry UTF-8.
    std::vector<std::string> utf8;
    for (const std::string& w : words) utf8.push_back(FuntionImpl::WideToUtf8(FuntionImpl::AnsiToWide(w)));
    // wait is passed through to LogEvent, and a result of -99 is read below as telemetry being
    // off.
    result = log.LogEvent(utf8[0].c_str(), utf8[1].c_str(), utf8[2].c_str(), wait);
    log.WaitThreadForExit();
    log.ForgetWindow();
    if (log.SenderRunning()) {
      // The sender still waits on a server after the exit wait: leave it to the end of the process.
      std::fprintf(stderr, "qmctl event: the sender did not finish within the exit wait\n");
      CPaintManagerUI::Term();
      std::fflush(stdout);
      // _Exit skips destructors, including the log's, so the still-running sender is not torn
      // down. It does not flush stdio either, which is why stdout is flushed just before.
      std::_Exit(kNotDelivered);
    }
    // No reporter means none was created, which counts as zero failures.
    failed = reporter ? reporter->undelivered() : 0;
  }
  CPaintManagerUI::Term();
  if (result == -99) {
    std::fprintf(stderr, "qmctl event: telemetry is off (AutoRun=1 in qm_downloader.cfg beside the program)\n");
    return kTelemetryOff;
  }
  // Either a nonzero event result or any undelivered payload gives exit 5.
  if (result != 0 || failed != 0) {
    std::fprintf(stderr, "qmctl event: not every report was delivered (event result %d, %d payload(s) failed)\n",
                 result, failed);
    return kNotDelivered;
  }
  return 0;
}

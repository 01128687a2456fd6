// qmctl download: the installer's download engine on one address, with a progress line on a terminal.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/failure_text.h"
#include "app/qmctl/file_digest.h"
#include "app/qmctl/progress_line.h"
#include "app/qmctl/usage.h"
#include "download/download_impl.h"
#include "platform/stop_request.h"
#include "platform/terminal.h"
#include "system/endpoints.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_recorder.h"

namespace {

namespace fs = std::filesystem;
// Exit code for a completed download whose MD5 differs from --md5; other failures exit with the
// engine's own result.
constexpr int kMd5Mismatch = 16;
constexpr double kMiB = 1048576.0;

// threads stays 0 unless --threads gives 1 to 256. url and file are the two positional arguments,
// in that order.
struct Options {
  int threads = 0;
  bool probeEvent = false;
  bool minSize = false;
  bool events = false;
  std::string logFile;
  std::string caFile;
  std::string md5;
  std::string url;
  std::string file;
};

// 0 when the arguments are usable, else the usage error's exit code (its message printed).
int Parse(int argc, char** argv, Options& o) {
  int positional = 0;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The missing-value check runs before the branches, so "--md5" as the last argument is a usage
    // error before argv[++i] is read. After "--" these words are plain positionals.
    const bool takesValue = a == "--threads" || a == "--log" || a == "--ca-file" || a == "--md5";
    if (!optionsEnd && takesValue && i + 1 >= argc) return qmctl::UsageError("download", a + " needs a value");
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && a == "--threads") {
      const std::string value = argv[++i];
      const auto n = qmctl::WholeNumber(value);
      if (!n || *n < 1 || *n > 256) return qmctl::UsageError("download", "--threads: " + value + " is outside 1..256");
      o.threads = static_cast<int>(*n);
    } else if (!optionsEnd && a == "--md5") {
      o.md5 = argv[++i];
      // Only A to F are lowered, so "ABCDEF..." is accepted as "abcdef..." while any other letter
      // stays and fails the hex check. The message quotes the argument as typed.
      std::transform(o.md5.begin(), o.md5.end(), o.md5.begin(), [](char c) { return c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c; });
      if (o.md5.size() != 32 || o.md5.find_first_not_of("0123456789abcdef") != std::string::npos)
        return qmctl::UsageError("download", std::string("--md5: ") + argv[i] + " is not 32 hexadecimal digits");
    } else if (!optionsEnd && a == "--log") {
      o.logFile = argv[++i];
    } else if (!optionsEnd && a == "--ca-file") {
      o.caFile = argv[++i];
    } else if (!optionsEnd && a == "--probe-event") {
      o.probeEvent = true;
    } else if (!optionsEnd && a == "--min-size") {
      o.minSize = true;
    } else if (!optionsEnd && a == "--events") {
      o.events = true;
    } else if (!optionsEnd && qmctl::IsOption(a)) {
      return qmctl::UsageError("download", "unknown option " + a);
    } else if (positional == 0) {
      o.url = a;
      ++positional;
    } else if (positional == 1) {
      o.file = a;
      ++positional;
    } else {
      return qmctl::UsageError("download", "unexpected argument " + a);
    }
  }
  if (positional < 2) return qmctl::UsageError("download", "download needs URL and FILE");
  return 0;
}

// Bytes as MiB with one decimal: 1572864 gives "1.5".
std::string MiB(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / kMiB);
  return text;
}

// Refuses a FILE the engine could only fail on, before any request: a folder, or a missing folder.
std::error_code LocalPathProblem(const std::string& file) {
  std::error_code ec;
  const fs::path path(file);
  if (fs::is_directory(path, ec)) return std::make_error_code(std::errc::is_a_directory);
  // A bare name such as "x.bin" has an empty parent and gets no further check, while "out/x.bin"
  // with no out folder is refused. is_directory with an error code returns false on failure, so a
  // parent that cannot be checked also counts as missing.
  const fs::path parent = path.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) return std::make_error_code(std::errc::no_such_file_or_directory);
  return {};
}

}  // namespace

int RunDownloadCommand(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("download").c_str(), stdout);
    return 0;
  }
  Options o;
  if (const int usage = Parse(argc, argv, o)) return usage;
  // The CA file is read only to prove it opens and reads; the path, not the bytes, goes to the
  // process-wide setting.
  if (!o.caFile.empty()) {
    std::string bytes;
    const std::error_code problem = qmctl::ReadWholeFile(o.caFile, bytes);
    if (problem) {
      std::fprintf(stderr, "qmctl: --ca-file %s: %s\n", o.caFile.c_str(), problem.message().c_str());
      return 1;
    }
    endpoints::SetCaFileForProcess(o.caFile);
  }
  // Local path problems reuse the engine's ErrOpenLocalFile code, so the exit code matches what
  // the engine would have returned.
  if (const std::error_code problem = LocalPathProblem(o.file)) {
    std::fprintf(stderr, "qmctl: %s: %s (%s)\n", o.file.c_str(), problem.message().c_str(),
                 ErrorCodeName(ErrOpenLocalFile));
    return ErrOpenLocalFile;
  }

  qmlog::ConfigureLog(false, o.logFile);  // log lines stay off stdout
  telemetry::ScopedEventRecorder events;
  platform::CatchStopRequests();

  // Progress is drawn only when standard error is a terminal, using its width or 80 columns when
  // the width is unknown. lastDone and lastTotal are kept either way for the interrupt message.
  const bool showProgress = platform::IsTerminal(platform::StdStream::Error);
  qmctl::ProgressLine line(fs::path(o.file).filename().string(),
                           platform::TerminalColumns(platform::StdStream::Error).value_or(80));
  std::int64_t lastDone = 0, lastTotal = 0;
  ProgressOwner owner = [&](std::int64_t done, std::int64_t total) {
    lastDone = done;
    lastTotal = total;
    if (showProgress) line.update(done, total);
  };

  DownloadEnvironment environment;
  environment.stopRequested = [] { return platform::PendingStopRequest() != platform::StopRequest::None; };
  // A resumed download seeds the last counts, so an interrupt before any progress report still has
  // a percentage to show.
  environment.resuming = [&](std::int64_t here, std::int64_t total, const std::string& otherAddress) {
    lastDone = here;
    lastTotal = total;
    std::fprintf(stderr, "qmctl: resuming: %s of %s MiB already here\n", MiB(here).c_str(), MiB(total).c_str());
    if (!otherAddress.empty())
      std::fprintf(stderr, "qmctl: the resume record was made for %s; the rest comes from this address\n",
                   otherAddress.c_str());
  };
  CDownLoadImpl engine(owner, environment);
  engine.SetThreadCount(o.threads);
  std::string cdnInfo;
  const int result = engine.SuperDownloadFile(FuntionImpl::AnsiToWide(o.url), FuntionImpl::AnsiToWide(o.file),
                                              cdnInfo, o.probeEvent, o.minSize);
  // After a stop the workers finish what they hold: the engine's final count, not the last report.
  if (showProgress) line.finish(result == ErrSuccess, engine.failure().length > 0 ? engine.failure().bytesDone : -1);

  // Events and CDN notes go to standard error, keeping standard output empty.
  if (o.events)
    for (const auto& e : events.events())
      std::fprintf(stderr, "event: %s / %s / %s\n", e.category.c_str(), e.action.c_str(), e.label.c_str());
  if (!cdnInfo.empty()) std::fprintf(stderr, "cdn: %s\n", cdnInfo.c_str());

  const platform::StopRequest stop = platform::PendingStopRequest();
  // A stop changes the message only when the download also failed. A run that finished despite a
  // stop request goes on to the MD5 check.
  if (result != ErrSuccess && stop != platform::StopRequest::None) {
    // Workers finish the pieces they hold before the record is saved: count what it says.
    const std::int64_t done = engine.failure().length > 0 ? engine.failure().bytesDone : lastDone;
    const std::int64_t total = engine.failure().length > 0 ? engine.failure().length : lastTotal;
    // Tenths of a percent, truncated and capped at 100. For example, done 1234 of 5000 gives
    // 246.8, which is cut to 246 and printed as 24.6 %. A total of 0 prints 0.0.
    const double percent =
        total > 0 ? static_cast<double>(static_cast<std::int64_t>(std::min(done, total) * 1000.0 / total)) / 10 : 0.0;
    std::fprintf(stderr, "qmctl: interrupted at %.1f %%; run the same command again to resume\n", percent);
    // 143 and 130 follow the shell convention of 128 plus the signal number, for termination and
    // for interrupt.
    return stop == platform::StopRequest::Terminate ? 143 : 130;
  }
  if (result != ErrSuccess) {
    // Only ErrOpenLocalFile names FILE; every other failure names the URL.
    const std::string& subject = qmctl::IsLocalFailure(result) ? o.file : o.url;
    std::fprintf(stderr, "qmctl: %s: %s (%s)\n", subject.c_str(), qmctl::FailureCause(result, engine.failure()).c_str(),
                 ErrorCodeName(result));
    return result;
  }
  if (!o.md5.empty()) {
    std::string hex;
    if (const std::error_code problem = qmctl::Md5OfFile(o.file, hex)) {
      std::fprintf(stderr, "qmctl: %s: %s\n", o.file.c_str(), problem.message().c_str());
      return 1;
    }
    if (hex != o.md5) {
      std::fprintf(stderr, "qmctl: %s: MD5 is %s, expected %s (ErrMd5Mismatch)\n", o.file.c_str(), hex.c_str(),
                   o.md5.c_str());
      return kMd5Mismatch;
    }
  }
  return 0;
}

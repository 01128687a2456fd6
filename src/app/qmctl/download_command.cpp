// qmctl download: the installer's download engine on one address, with a progress line on a terminal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/qmctl/commands.h"
#include "download/download_impl.h"
#include "platform/terminal.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_recorder.h"

namespace {

constexpr const char* kUsage =
    "usage: qmctl download [--threads N] [--probe-event] [--min-size] [--log FILE] [--events] URL FILE\n"
    "  --threads N    workers to use (default: max(4, processors * 8 / 5))\n"
    "  --probe-event  send the length probe's summary event\n"
    "  --min-size     fail a finished file below 1 MiB\n"
    "  --log FILE     write the engine's log lines to FILE (default: none)\n"
    "  --events       print the reported events on stderr at the end\n";

struct Options {
  int threads = 0;
  bool probeEvent = false;
  bool minSize = false;
  bool events = false;
  std::string logFile;
  std::string url;
  std::string file;
};

bool Parse(int argc, char** argv, Options& o) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--threads") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end || n < 1 || n > 256) return false;
      o.threads = static_cast<int>(n);
    } else if (std::strcmp(a, "--probe-event") == 0) {
      o.probeEvent = true;
    } else if (std::strcmp(a, "--min-size") == 0) {
      o.minSize = true;
    } else if (std::strcmp(a, "--events") == 0) {
      o.events = true;
    } else if (std::strcmp(a, "--log") == 0 && i + 1 < argc) {
      o.logFile = argv[++i];
    } else if (a[0] == '-' && a[1] == '-') {
      return false;
    } else if (positional == 0) {
      o.url = a;
      ++positional;
    } else if (positional == 1) {
      o.file = a;
      ++positional;
    } else {
      return false;
    }
  }
  return positional == 2;
}

std::string Duration(double seconds) {
  if (seconds < 0 || seconds > 359999) return "--:--";
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

// Percent, MiB done of total, a smoothed speed and the time left, redrawn a few times a second.
class ProgressLine {
 public:
  void update(std::int64_t done, std::int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (m_started && now - m_lastDraw < std::chrono::milliseconds(200)) return;
    if (m_started) {
      const double dt = std::chrono::duration<double>(now - m_lastDraw).count();
      const double rate = dt > 0 ? static_cast<double>(done - m_lastDone) / dt : 0;
      m_speed = m_speed <= 0 ? rate : 0.7 * m_speed + 0.3 * rate;
    }
    if (!m_started) {
      m_start = now;
      m_startDone = done;
    }
    m_started = true;
    m_lastDraw = now;
    m_lastDone = done;
    draw(done, total);
  }
  void finish(std::int64_t done, std::int64_t total) {
    if (!m_started) return;
    // The last line shows the average of the whole run, which a short download never sampled.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    if (elapsed > 0) m_speed = static_cast<double>(std::min(done, total) - m_startDone) / elapsed;
    draw(done, total);
    std::fputc('\n', stderr);
  }

 private:
  void draw(std::int64_t done, std::int64_t total) {
    if (total <= 0) return;
    if (done > total) done = total;  // the engine counts one extra byte per segment until complete
    constexpr double kMiB = 1048576.0;
    const double left = m_speed > 0 ? static_cast<double>(total - done) / m_speed : -1;
    std::fprintf(stderr, "\r%6.1f%%  %9.1f / %.1f MiB  %8.1f MiB/s  %s left   ",
                 100.0 * static_cast<double>(done) / static_cast<double>(total), done / kMiB, total / kMiB,
                 m_speed / kMiB, Duration(left).c_str());
    std::fflush(stderr);
  }

  bool m_started = false;
  std::chrono::steady_clock::time_point m_start, m_lastDraw;
  std::int64_t m_startDone = 0;
  std::int64_t m_lastDone = 0;
  double m_speed = 0;
};

}  // namespace

int RunDownloadCommand(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  qmlog::ConfigureLog(false, o.logFile);  // log lines stay off stdout
  telemetry::ScopedEventRecorder events;

  const bool showProgress = platform::IsTerminal(platform::StdStream::Error);
  ProgressLine line;
  std::int64_t lastDone = 0, lastTotal = 0;
  ProgressOwner owner;
  if (showProgress)
    owner = [&](std::int64_t done, std::int64_t total) {
      lastDone = done;
      lastTotal = total;
      line.update(done, total);
    };

  CDownLoadImpl engine(owner);
  engine.SetThreadCount(o.threads);
  std::string cdnInfo;
  const int result = engine.SuperDownloadFile(FuntionImpl::AnsiToWide(o.url), FuntionImpl::AnsiToWide(o.file),
                                              cdnInfo, o.probeEvent, o.minSize);
  if (showProgress) line.finish(result == ErrSuccess ? lastTotal : lastDone, lastTotal);

  if (o.events)
    for (const auto& e : events.events())
      std::fprintf(stderr, "event: %s / %s / %s\n", e.category.c_str(), e.action.c_str(), e.label.c_str());
  if (!cdnInfo.empty()) std::fprintf(stderr, "cdn: %s\n", cdnInfo.c_str());
  if (result == ErrSuccess) return 0;
  std::fprintf(stderr, "%s\n", ErrorCodeName(result));
  return result;
}

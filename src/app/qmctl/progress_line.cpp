/*
 * Turns download progress reports into one status line on standard error. update stores each
 * report but redraws at most once every 200 ms, keeping a smoothed speed between draws. finish
 * draws a last Done or Stopped line and ends it with a newline. Both build a ProgressView and pass
 * it to draw, which calls FormatProgress to fit it to the terminal width. FormatProgress shortens
 * or drops the name first, then drops the statistics from the end. After the carriage return, draw
 * pads with spaces so a shorter line covers the previous one.
 */
#include "app/qmctl/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qmctl {
namespace {

constexpr double kMiB = 1048576.0;

// The text is cut at 63 bytes, and the format may read at most two doubles.
std::string Format(const char* format, double a, double b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Percent truncated, so that an unfinished file never shows 100.0.
double Percent(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 0;
  // Example: 999 of 1000 bytes gives 999 * 1000 / 1000 = 999, which becomes 99.9 after dividing by
  // 10. The integer cast keeps the value from ever being rounded up to 100.0.
  return static_cast<double>(static_cast<std::int64_t>(static_cast<double>(done) * 1000 / total)) / 10;
}

// Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string line;
  for (const auto& p : parts) line += (line.empty() ? "" : "  ") + p;
  return line;
}

}  // namespace

std::string Duration(double seconds) {
  // NaN fails the seconds >= 0 test, and 359999 s is 99:59:59. The value is rounded to the nearest
  // second, so 3723.4 s shows as 1:02:03.
  if (!(seconds >= 0) || seconds > 359999) return "--:--";
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

std::string FormatProgress(const ProgressView& v, int columns) {
  const std::int64_t total = std::max<std::int64_t>(v.total, 0);
  const std::int64_t done = std::clamp<std::int64_t>(v.done, 0, total);
  const double speed = v.bytesPerSecond > 0 ? v.bytesPerSecond : 0.0;  // never "-0.0"
  std::vector<std::string> parts;  // most important first
  if (v.phase == ProgressView::Phase::Done) {
    parts = {Format("%.1f%%", Percent(done, total)), Format("%.1f MiB in ", total / kMiB) + Duration(v.seconds),
             Format("%.1f MiB/s average", speed / kMiB)};
  } else {
    parts = {Format("%.1f%%", Percent(done, total)), Format("%.1f/%.1f MiB", done / kMiB, total / kMiB)};
    if (v.phase == ProgressView::Phase::Running) {
      parts.push_back(Format("%.1f MiB/s", speed / kMiB));
      parts.push_back(Duration(speed > 0 ? static_cast<double>(total - done) / speed : -1) + " left");
    } else {
      parts.push_back("stopped");
    }
  }
  // Example: 80 columns give 79 bytes of room. At 0 or 1 columns the room is 0, and the result is
  // an empty string.
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  for (;;) {
    const std::string stats = Join(parts);
    // The name needs two separating spaces. It is shortened with "..." only when at least 8 bytes
    // are left for it; otherwise this pass shows the statistics without it.
    if (stats.size() + 2 < room && !v.name.empty()) {
      const std::size_t forName = room - stats.size() - 2;
      if (v.name.size() <= forName) return v.name + "  " + stats;
      if (forName >= 8) return CutUtf8(v.name, forName - 3) + "...  " + stats;
    }
    // Once a single part is left, it is cut to the room instead of being dropped.
    if (stats.size() <= room || parts.size() == 1) return CutUtf8(stats, room);
    // What goes last matters least: the time left, then the speed, then the sizes.
    parts.pop_back();
  }
}

void ProgressLine::update(std::int64_t done, std::int64_t total) {
  const auto now = std::chrono::steady_clock::now();
  m_total = total;
  // A report inside the 200 ms window updates only the total. Its byte count is not kept, so
  // speeds are measured between drawn points.
  if (m_started && now - m_lastDraw < std::chrono::milliseconds(200)) {
    return;
  }
  if (m_started) {
    const double dt = std::chrono::duration<double>(now - m_lastDraw).count();
    // A failed segment can take back bytes: that is no negative speed.
    const double rate = dt > 0 ? std::max(0.0, static_cast<double>(done - m_lastDone) / dt) : 0;
    // Exponential smoothing: the first positive rate is taken as it is. After that, 1 MiB/s with a
    // new rate of 2 MiB/s gives 0.7 + 0.6 = 1.3 MiB/s.
    m_speed = m_speed <= 0 ? rate : 0.7 * m_speed + 0.3 * rate;
  } else {
    m_start = now;
    // The bytes present at the first report are kept so that finish can leave them out of the
    // average.
    m_startDone = done;
    m_started = true;
  }
  m_lastDraw = now;
  m_lastDone = done;
  draw({m_name, done, total, m_speed, 0, ProgressView::Phase::Running});
}

void ProgressLine::finish(bool success, std::int64_t doneAtEnd) {
  if (!m_started) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  if (success) {
    // The average of this run: bytes fetched now, not those a resumed file already had.
    const double average = seconds > 0 ? static_cast<double>(m_total - m_startDone) / seconds : 0;
    draw({m_name, m_total, m_total, average, seconds, ProgressView::Phase::Done});
  } else {
    // A negative doneAtEnd falls back to the byte count of the last draw.
    draw({m_name, doneAtEnd >= 0 ? doneAtEnd : m_lastDone, m_total, 0, seconds, ProgressView::Phase::Stopped});
  }
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void ProgressLine::draw(const ProgressView& view) {
  std::string line = FormatProgress(view, m_columns);
  const std::size_t length = line.size();
  // Example: a 70-byte line followed by a 65-byte one gets 5 trailing spaces to blank the old
  // tail.
  if (length < m_drawn) line.append(m_drawn - length, ' ');
  m_drawn = length;
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
}

}  // namespace qmctl

// The progress line of a download on a terminal: one line, redrawn in place, fitted to the width.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace qmctl {

struct ProgressView {
  enum class Phase { Running, Done, Stopped };
  std::string name;           // the file's name
  std::int64_t done = 0;
  std::int64_t total = 0;
  double bytesPerSecond = 0;  // Running: the current speed; Done: the run's average
  double seconds = 0;         // Done: the run's time
  Phase phase = Phase::Running;
};

// The line for a terminal of `columns` columns, at most columns - 1 bytes (a full last column
// wraps on some terminals). The name gives way first, then the time left, then the speed.
std::string FormatProgress(const ProgressView& view, int columns);
// "0:07", "12:34", "1:02:03"; "--:--" for a negative or absurd time.
std::string Duration(double seconds);

// Draws the line on standard error a few times a second from the engine's progress reports.
class ProgressLine {
 public:
  ProgressLine(std::string name, int columns) : m_name(std::move(name)), m_columns(columns) {}
  void update(std::int64_t done, std::int64_t total);
  // The last line: the total, time and average speed after success; otherwise where it stopped,
  // `doneAtEnd` bytes when the engine said so (negative: the last report).
  void finish(bool success, std::int64_t doneAtEnd = -1);

 private:
  void draw(const ProgressView& view);

  std::string m_name;
  int m_columns;
  bool m_started = false;
  std::chrono::steady_clock::time_point m_start, m_lastDraw;
  std::int64_t m_startDone = 0, m_lastDone = 0, m_total = 0;
  double m_speed = 0;
  std::size_t m_drawn = 0;  // length of the line on screen, so a shorter one can blank the rest
};

}  // namespace qmctl

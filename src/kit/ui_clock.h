// The clock the kit's timers run on: the steady clock, or one a test moves by hand.
#pragma once
#include <atomic>
#include <cstdint>

class IUiClock {
 public:
  virtual ~IUiClock() = default;
  virtual std::uint64_t NowMs() const = 0;
  // A manual clock does not move while the loop waits: the loop then waits only for messages.
  virtual bool IsManual() const { return false; }
};

class CSteadyUiClock : public IUiClock {
 public:
  std::uint64_t NowMs() const override;
};

class CManualUiClock : public IUiClock {
 public:
  explicit CManualUiClock(std::uint64_t start = 0) : m_now(start) {}
  std::uint64_t NowMs() const override { return m_now.load(); }
  bool IsManual() const override { return true; }
  // Only the loop's AdvanceClock moves it while timers run, so that each fires at its own time.
  void Set(std::uint64_t ms) { m_now.store(ms); }

 private:
  std::atomic<std::uint64_t> m_now;
};

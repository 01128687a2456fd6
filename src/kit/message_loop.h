// The kit's per-thread message loop: posted messages (from any thread) to the windows of a thread,
// timers on an injectable clock, native window events, and nested (modal) runs.
//
// Threads share only each loop's queue: PostMessage/PostTask lock it, push, and wake the loop.
// Everything else (windows, timers, the clock) belongs to the loop's own thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/ui_clock.h"

// A window's handle: a number that stays unique for the process's life; 0 is no window.
using UiWindowHandle = std::uintptr_t;

// Message numbers the kit itself uses, the same as the system's; a program's own start at 1024.
constexpr unsigned kUiMsgClose = 0x0010;
constexpr unsigned kUiMsgTimer = 0x0113;
constexpr unsigned kUiMsgUser = 0x0400;

// What a posted message is delivered to: a window of the loop's thread.
class IMessageTarget {
 public:
  virtual ~IMessageTarget() = default;
  virtual void HandlePostedMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Native window events of a back end, waited for together with the queue and the timers.
class IUiEventSource {
 public:
  virtual ~IUiEventSource() = default;
  // Handles what is pending without blocking; true when something was handled.
  virtual bool DispatchPending() = 0;
  // Blocks until a native event arrives, Wake is called, or `timeoutMs` passes (-1: no limit).
  virtual void WaitForEvent(int timeoutMs) = 0;
  // Ends a WaitForEvent from any thread.
  virtual void Wake() = 0;
};

class CMessageLoop {
 public:
  // The loop of the calling thread (made on first use).
  static CMessageLoop& Current();
  CMessageLoop(const CMessageLoop&) = delete;
  CMessageLoop& operator=(const CMessageLoop&) = delete;
  ~CMessageLoop();

  // Windows of this thread.
  UiWindowHandle Register(IMessageTarget& target);
  void Unregister(UiWindowHandle handle);

  // From any thread. False when the window no longer exists. (Inline, so that a file where the
  // system's headers rename PostMessage still reaches the one function.)
  static bool PostMessage(UiWindowHandle window, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return Post(window, message, wParam, lParam, {});
  }
  // Runs `task` on the window's thread, in order with its messages.
  static bool PostTask(UiWindowHandle window, std::function<void()> task);
  // The thread that owns the window calls this to know it may act directly.
  static bool IsWindowThread(UiWindowHandle window);
  // From any thread: the window is still registered with its loop.
  static bool IsWindow(UiWindowHandle window);
  // Ends the outermost Run of this thread with `code` (nested runs end first and pass it on).
  void PostQuitMessage(int code);

  // Timers: `owner` with `id` names one; setting it again restarts it. Periods below 1 ms count as 1.
  void SetTimer(const void* owner, std::uintptr_t id, unsigned periodMs, std::function<void()> onTick);
  bool KillTimer(const void* owner, std::uintptr_t id);
  void KillTimers(const void* owner);
  bool HasTimer(const void* owner, std::uintptr_t id) const;

  // The clock of this thread's timers (the steady clock unless a test sets another).
  void SetClock(std::shared_ptr<IUiClock> clock);
  IUiClock& Clock() const { return *m_clock; }
  // With a manual clock: moves it forward by `ms`, firing every timer that falls due on the way
  // at its own time, in order (a periodic timer as many times as it falls due).
  void AdvanceClock(std::uint64_t ms);

  // State of another kit part that lives with this thread's loop and ends before it, newest first.
  struct IThreadPart {
    virtual ~IThreadPart() = default;
  };
  IThreadPart* FindPart(const void* key) const;
  IThreadPart& AddPart(const void* key, std::unique_ptr<IThreadPart> part);

  void AddEventSource(IUiEventSource& source);
  void RemoveEventSource(IUiEventSource& source);
  // Called once per pass when nothing else is pending (windows repaint here).
  void AddIdleHandler(const void* owner, std::function<void()> onIdle);
  void RemoveIdleHandler(const void* owner);

  // Runs until a quit message; returns its code.
  int Run();
  // Runs until `done` is true (checked after every step); false when a quit message ended it
  // first (the quit is kept for the outer run).
  bool RunUntil(const std::function<bool()>& done);
  // Handles everything pending (messages, due timers, native events) without waiting; false when
  // a quit message is pending.
  bool PumpPending();

 private:
  struct Shared;
  struct Timer;
  CMessageLoop();
  static std::shared_ptr<Shared> OwnerOf(UiWindowHandle window);
  static bool Post(UiWindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                   std::function<void()> task);
  // One step: a message, a due timer, native events, or else idle work and a wait (when `wait`).
  // False when nothing was done.
  bool Step(bool wait);
  bool DispatchOneMessage();
  bool FireOneDueTimer(std::uint64_t now);
  void WaitForWork();

  std::shared_ptr<Shared> m_shared;
  std::shared_ptr<IUiClock> m_clock;
  std::vector<Timer> m_timers;
  std::uint64_t m_timerSeq = 0;
  std::vector<IUiEventSource*> m_sources;
  std::vector<std::pair<const void*, std::function<void()>>> m_idle;
  std::vector<std::pair<const void*, std::unique_ptr<IThreadPart>>> m_parts;
  int m_depth = 0;
};

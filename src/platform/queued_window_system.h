// The part of a window system every back end shares: the event queue of its windows, painting
// areas, activation requests from other processes and the wait for "next event or deadline".
#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/native_window.h"

namespace platform {

class QueuedWindowSystem : public WindowSystem {
 public:
  WaitResult Wait(std::optional<std::chrono::steady_clock::time_point> deadline) final;
  void Wake() final;

  // Bookkeeping for the windows of a back end, on the system's thread.
  int AddWindow(std::function<void()> restore);  // restore: what an activation request does
  void RemoveWindow(int id);
  void SetHandler(int id, std::function<void(const Event&)> handler);
  void SetEnabled(int id, bool enabled);
  void SetPaintable(int id, bool paintable);  // shown and not minimised: expose events flow
  void Post(int id, const Event& event);
  void AddDirty(int id, const Rect& area);
  // Any thread: another process asked this window to come to the front.
  void RequestActivation(int id);

 protected:
  // Moves what the system has ready into the queue without blocking.
  virtual void FetchEvents() = 0;
  // Sleeps until the system may have events, Interrupt() or the deadline; false: connection lost.
  virtual bool Block(std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
  // Any thread: ends a Block() in progress or the next one.
  virtual void Interrupt() = 0;

 private:
  struct Slot {
    std::function<void(const Event&)> handler;
    std::function<void()> restore;
    std::optional<Rect> dirty;
    bool enabled = true;
    bool paintable = false;
  };
  bool Deliver(int id, const Event& event);

  std::map<int, Slot> m_windows;
  std::deque<std::pair<int, Event>> m_queue;
  int m_nextId = 1;
  // Shared with Wake() and the class listeners' threads, under m_sharedLock.
  std::mutex m_sharedLock;
  bool m_woken = false;
  std::vector<int> m_activations;
};

}  // namespace platform

// An auto-reset event: set() releases one wait; a set() without a waiter is kept until the next wait.
// Built on std::condition_variable alone, so every platform's build shares it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
 public:
  void set() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_signalled = true;
    }
    m_cv.notify_one();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_signalled; });
    m_signalled = false;
  }
  // True when the event was set within the time.
  bool waitFor(unsigned ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_signalled; })) return false;
    m_signalled = false;
    return true;
  }

 private:
  std::mutex m_mutex;  // guards m_signalled
  std::condition_variable m_cv;
  bool m_signalled = false;
};

}  // namespace platform

// A thread that can be waited for with a time limit, and given up on when it overstays.
#pragma once
#include <functional>
#include <memory>
#include <thread>

class WaitableThread {
 public:
  WaitableThread() = default;
  ~WaitableThread() { release(); }
  WaitableThread(const WaitableThread&) = delete;
  WaitableThread& operator=(const WaitableThread&) = delete;

  // False when the system could not start the thread; error() then tells why.
  bool start(std::function<void()> body);
  int error() const { return m_error; }
  bool started() const { return m_thread.joinable(); }
  // True once the body has returned (the thread is then joined).
  bool waitFor(unsigned ms);
  bool ended() const;
  // Joins an ended thread; lets a running one go on alone.
  void release();

 private:
  struct State;
  std::shared_ptr<State> m_state;  // shared with the thread so a released thread can still report
  std::thread m_thread;
  int m_error = 0;
};

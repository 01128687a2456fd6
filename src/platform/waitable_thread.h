// A thread that can be waited for with a time limit, and given up on when it overstays. Built on
// std::thread alone, so every platform's build shares it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

class WaitableThread {
 public:
  WaitableThread() = default;
  ~WaitableThread() { release(); }
  WaitableThread(const WaitableThread&) = delete;
  WaitableThread& operator=(const WaitableThread&) = delete;

  // False when the system could not start the thread; error() then tells why.
  bool start(std::function<void()> body) {
    release();
    auto state = std::make_shared<State>();
    try {
      m_thread = std::thread([state, body = std::move(body)] {
        body();
        {
          std::lock_guard<std::mutex> lock(state->mutex);
          state->done = true;
        }
        state->cv.notify_all();
      });
    } catch (const std::system_error& e) {
      m_error = e.code().value();
      return false;
    }
    m_state = std::move(state);
    return true;
  }
  int error() const { return m_error; }
  bool started() const { return m_thread.joinable(); }

  // True once the body has returned (the thread is then joined).
  bool waitFor(unsigned ms) {
    if (!m_thread.joinable()) return true;
    {
      std::unique_lock<std::mutex> lock(m_state->mutex);
      if (!m_state->cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_state->done; })) return false;
    }
    m_thread.join();
    return true;
  }

  bool ended() const {
    if (!m_thread.joinable()) return true;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->done;
  }

  // Joins an ended thread; lets a running one go on alone.
  void release() {
    if (!m_thread.joinable()) return;
    if (ended())
      m_thread.join();
    else
      m_thread.detach();
  }

 private:
  struct State {
    std::mutex mutex;  // guards done
    std::condition_variable cv;
    bool done = false;
  };
  std::shared_ptr<State> m_state;  // shared with the thread so a released thread can still report
  std::thread m_thread;
  int m_error = 0;
};

}  // namespace platform

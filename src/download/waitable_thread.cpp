/*
 * Runs a body on a std::thread and marks its end in a State shared with that thread. Waiters can
 * then time out on a condition variable instead of blocking in join, and a detached thread keeps
 * State alive through its own copy.
 */
#include "download/waitable_thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

struct WaitableThread::State {
  std::mutex mutex;  // guards done
  std::condition_variable cv;
  bool done = false;
};

bool WaitableThread::start(std::function<void()> body) {
  // Assigning over a joinable std::thread would terminate, so an earlier thread is joined or
  // detached first.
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
  // m_state is set only after a successful start, so it exists whenever m_thread is joinable.
  m_state = std::move(state);
  return true;
}

bool WaitableThread::waitFor(unsigned ms) {
  if (!m_thread.joinable()) return true;
  {
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (!m_state->cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_state->done; }))
      return false;
  }
  m_thread.join();
  return true;
}

bool WaitableThread::ended() const {
  if (!m_thread.joinable()) return true;
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->done;
}

void WaitableThread::release() {
  if (!m_thread.joinable()) return;
  if (ended())
    m_thread.join();
  else
    m_thread.detach();
}

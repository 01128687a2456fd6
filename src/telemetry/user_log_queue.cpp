/*
 * Keeps log items in FIFO order behind a named lock that push and pop try for at most the
 * configured milliseconds, sleeping 1 ms between tries. An atomic size, refreshed under the lock,
 * lets empty and pop's first check see an empty queue without locking.
 */
#include "telemetry/user_log_queue.h"

#include "platform/clock.h"

namespace telemetry {

UserLogQueue::UserLogQueue(const std::string& guardName, unsigned guardWaitMs)
    : m_guard(guardName), m_guardWaitMs(guardWaitMs) {}

bool UserLogQueue::acquire() {
  const std::uint32_t start = platform::TickCount();
  for (;;) {
    if (m_guard.try_lock()) return true;
    // Unsigned subtraction keeps the wait right across a tick-count wrap.
    if (platform::TickCount() - start >= m_guardWaitMs) return false;
    platform::SleepMs(1);
  }
}

bool UserLogQueue::push(const UserLogItem& item) {
  if (!acquire()) return false;
  m_items.push_back(item);
  m_size.store(m_items.size());
  m_guard.unlock();
  return true;
}

UserLogQueue::Pop UserLogQueue::pop(UserLogItem& out) {
  if (empty()) return Pop::Empty;
  if (!acquire()) return Pop::Busy;
  Pop result = Pop::Empty;
  if (!m_items.empty()) {
    out = m_items.front();
    m_items.pop_front();
    result = Pop::Taken;
  }
  m_size.store(m_items.size());
  m_guard.unlock();
  return result;
}

}  // namespace telemetry

// One of the sender's two FIFO queues, guarded by a named lock that is waited for at most a
// bounded time: a telemetry lock must never hold up the install.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/named_mutex.h"

namespace telemetry {

struct UserLogItem {
  std::int32_t nType = 0;
  std::int32_t nParam = 0;
  std::string strData;      // GA4: the extra argument; funnel: the body
  std::string strAction;
  std::string strSpare;
  std::string strLabel;
  std::string strCategory;
  std::int32_t nRetry = 0;  // times put back after a failed send
};

class UserLogQueue {
 public:
  UserLogQueue(const std::string& guardName, unsigned guardWaitMs);

  // False when the guard was not had in time: the item is dropped.
  bool push(const UserLogItem& item);
  enum class Pop { Taken, Empty, Busy };
  Pop pop(UserLogItem& out);
  bool empty() const { return m_size.load() == 0; }

 private:
  bool acquire();

  platform::NamedMutex m_guard;
  unsigned m_guardWaitMs;
  std::deque<UserLogItem> m_items;  // touched only while m_guard is held
  std::atomic<std::size_t> m_size{0};
};

}  // namespace telemetry

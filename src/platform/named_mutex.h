// A mutex that processes share by name.
#pragma once
#include <memory>
#include <string>

namespace platform {

class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  bool valid() const;
  // Another holder of the name was there at creation: on Windows any process with the mutex open,
  // elsewhere one holding the lock.
  bool alreadyExists() const;
  void lock();
  bool try_lock();
  void unlock();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform

#include "platform/named_mutex.h"

#include <windows.h>

#include <mutex>

#include "platform/text.h"

namespace platform {

// A Windows mutex belongs to a thread and may be taken again by its owner; the in-process mutex
// keeps the POSIX meaning: one holder per object, whichever thread asks.
struct NamedMutex::Impl {
  HANDLE handle = nullptr;
  bool existed = false;
  std::mutex threads;
  bool waitForOwnership(DWORD ms) {
    const DWORD r = WaitForSingleObject(handle, ms);
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;  // an owner that died leaves it to the next
  }
};

NamedMutex::NamedMutex(const std::string& name) : m_impl(std::make_unique<Impl>()) {
  std::wstring wide = AnsiToWide(name);
  for (wchar_t& c : wide)
    if (c == L'\\') c = L'_';  // a backslash would name a kernel namespace
  m_impl->handle = CreateMutexW(nullptr, FALSE, wide.c_str());
  m_impl->existed = m_impl->handle && GetLastError() == ERROR_ALREADY_EXISTS;
}

NamedMutex::~NamedMutex() {
  if (m_impl->handle) CloseHandle(m_impl->handle);
}

bool NamedMutex::valid() const { return m_impl->handle != nullptr; }

bool NamedMutex::alreadyExists() const { return m_impl->existed; }

void NamedMutex::lock() {
  m_impl->threads.lock();
  if (m_impl->handle) m_impl->waitForOwnership(INFINITE);
}

bool NamedMutex::try_lock() {
  if (!m_impl->threads.try_lock()) return false;
  if (m_impl->handle && !m_impl->waitForOwnership(0)) {
    m_impl->threads.unlock();
    return false;
  }
  return true;
}

// The Windows mutex must be released by the thread that took it; lock and unlock happen on the
// same thread wherever the engine uses it.
void NamedMutex::unlock() {
  if (m_impl->handle) ReleaseMutex(m_impl->handle);
  m_impl->threads.unlock();
}

}  // namespace platform

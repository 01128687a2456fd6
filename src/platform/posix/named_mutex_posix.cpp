#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "platform/folders.h"

namespace platform {

// flock() excludes other processes; the in-process mutex excludes threads sharing this object,
// since flock locks belong to the open file and would let a second thread straight through.
struct NamedMutex::Impl {
  int fd = -1;
  bool existed = false;
  std::mutex threads;
};

NamedMutex::NamedMutex(const std::string& name) : m_impl(std::make_unique<Impl>()) {
  std::filesystem::path dir = RuntimeFolder();
  // A runtime folder somebody else prepared could hold links or locks of theirs: no lock then.
  const FolderResult folder = MakeUserFolder(dir);
  if (folder != FolderResult::Made && folder != FolderResult::Existing) return;
  std::string file = name;
  for (char& c : file)
    if (c == '/' || c == '\\') c = '_';
  m_impl->fd = ::open((dir / (file + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_impl->fd < 0) return;
  if (::flock(m_impl->fd, LOCK_EX | LOCK_NB) == 0)
    ::flock(m_impl->fd, LOCK_UN);
  else
    m_impl->existed = errno == EWOULDBLOCK;
}

NamedMutex::~NamedMutex() {
  if (m_impl->fd >= 0) ::close(m_impl->fd);
}

bool NamedMutex::valid() const { return m_impl->fd >= 0; }

bool NamedMutex::alreadyExists() const { return m_impl->existed; }

void NamedMutex::lock() {
  m_impl->threads.lock();
  if (m_impl->fd < 0) return;
  while (::flock(m_impl->fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

bool NamedMutex::try_lock() {
  if (!m_impl->threads.try_lock()) return false;
  if (m_impl->fd >= 0 && ::flock(m_impl->fd, LOCK_EX | LOCK_NB) != 0) {
    m_impl->threads.unlock();
    return false;
  }
  return true;
}

void NamedMutex::unlock() {
  if (m_impl->fd >= 0) ::flock(m_impl->fd, LOCK_UN);
  m_impl->threads.unlock();
}

}  // namespace platform

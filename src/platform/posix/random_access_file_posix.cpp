/*
 * Wraps a POSIX file descriptor kept in m_handle, which is -1 when closed, for writes at explicit
 * offsets with pwrite, so there is no shared file position. Each open closes the current file
 * first, and open and ftruncate are retried on EINTR.
 */
#include "platform/random_access_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

RandomAccessFile::~RandomAccessFile() { close(); }

bool RandomAccessFile::openReadWrite(const std::string& path) {
  close();
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  m_handle = fd;
  return fd >= 0;
}

bool RandomAccessFile::create(const std::string& path) {
  close();
  int fd;
  // Unlike openReadWrite, this truncates an existing file to empty.
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  m_handle = fd;
  return fd >= 0;
}

std::int64_t RandomAccessFile::writeAt(std::int64_t offset, const void* data, std::size_t size) {
  if (m_handle < 0 || offset < 0) return -1;
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(static_cast<int>(m_handle), p + done, size - done, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) m_error = errno;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Suppose 10 bytes are asked for. If pwrite writes 6 and then fails, the result is 6 with the
  // errno kept in m_error. A failure at once gives -1, and size 0 gives 0.
  return done == 0 && size > 0 ? -1 : static_cast<std::int64_t>(done);
}

bool RandomAccessFile::resize(std::int64_t size) {
  if (m_handle < 0 || size < 0) return false;
  int r;
  do r = ::ftruncate(static_cast<int>(m_handle), size);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

std::int64_t RandomAccessFile::size() const {
  struct stat st {};
  if (m_handle < 0 || ::fstat(static_cast<int>(m_handle), &st) != 0) return -1;
  return st.st_size;
}

bool RandomAccessFile::sync() { return m_handle >= 0 && ::fsync(static_cast<int>(m_handle)) == 0; }

bool RandomAccessFile::close() {
  if (m_handle < 0) return true;
  const int r = ::close(static_cast<int>(m_handle));
  m_handle = -1;
  return r == 0;
}

}  // namespace platform

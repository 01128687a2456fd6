/*
 * Wraps a Windows file handle kept as an integer, with -1 meaning closed. Both open calls close
 * any previous handle first; writeAt writes at an explicit offset in chunks, and size, resize and
 * sync act on the open handle. With no handle open, each returns failure (-1 or false), while
 * close returns true.
 */
#include "platform/random_access_file.h"

#include <windows.h>

#include <climits>

#include "platform/text.h"

namespace platform {
namespace {

HANDLE H(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// Other handles may read, write and rename the file meanwhile, as POSIX allows.
std::intptr_t Open(const std::string& path, DWORD access, DWORD disposition) {
  HANDLE h = CreateFileW(AnsiToWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE becomes -1 so callers test m_handle < 0.
  return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

}  // namespace

RandomAccessFile::~RandomAccessFile() { close(); }

bool RandomAccessFile::openReadWrite(const std::string& path) {
  close();
  // OPEN_ALWAYS keeps an existing file's contents and creates a missing one, whereas create
  // truncates with CREATE_ALWAYS.
  m_handle = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  return m_handle >= 0;
}

bool RandomAccessFile::create(const std::string& path) {
  close();
  m_handle = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
  return m_handle >= 0;
}

// The offset travels in the OVERLAPPED block, so threads writing at once need no shared position.
std::int64_t RandomAccessFile::writeAt(std::int64_t offset, const void* data, std::size_t size) {
  if (m_handle < 0 || offset < 0) return -1;
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + done;
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(at);
    ov.OffsetHigh = static_cast<DWORD>(at >> 32);
    // At most 1 GiB per call, so a 3 GiB buffer takes at least three WriteFile calls, each at its
    // own offset.
    const DWORD chunk = size - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - done);
    DWORD n = 0;
    if (!WriteFile(H(m_handle), p + done, chunk, &n, &ov) || n == 0) {
      m_error = static_cast<int>(GetLastError());
      break;
    }
    done += n;
  }
  // A failure after some bytes returns the partial count with m_error set; -1 only when nothing
  // was written, and a zero size returns 0.
  return done == 0 && size > 0 ? -1 : static_cast<std::int64_t>(done);
}

bool RandomAccessFile::resize(std::int64_t size) {
  if (m_handle < 0 || size < 0) return false;
  FILE_END_OF_FILE_INFO info{};
  info.EndOfFile.QuadPart = size;
  return SetFileInformationByHandle(H(m_handle), FileEndOfFileInfo, &info, sizeof info) != 0;
}

std::int64_t RandomAccessFile::size() const {
  LARGE_INTEGER size{};
  if (m_handle < 0 || !GetFileSizeEx(H(m_handle), &size)) return -1;
  return size.QuadPart;
}

bool RandomAccessFile::sync() { return m_handle >= 0 && FlushFileBuffers(H(m_handle)) != 0; }

bool RandomAccessFile::close() {
  if (m_handle < 0) return true;
  const BOOL ok = CloseHandle(H(m_handle));
  m_handle = -1;
  return ok != 0;
}

}  // namespace platform

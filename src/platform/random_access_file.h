// A file written at explicit offsets: threads sharing it need no common seek position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class RandomAccessFile {
 public:
  RandomAccessFile() = default;
  ~RandomAccessFile();
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  // Read and write; created empty when missing, content kept otherwise.
  bool openReadWrite(const std::string& path);
  // Write only; created or truncated.
  bool create(const std::string& path);
  bool isOpen() const { return m_handle >= 0; }

  // Bytes written; fewer than size only when the system refused the rest, -1 when none could be.
  std::int64_t writeAt(std::int64_t offset, const void* data, std::size_t size);
  // Grows (with holes) or shrinks the file to exactly size bytes.
  bool resize(std::int64_t size);
  std::int64_t size() const;  // -1 on error
  // Forces written data to the storage device.
  bool sync();
  bool close();
  // The system's error code of the last failed write (errno here, GetLastError on Windows); 0 if none.
  int lastError() const { return m_error; }

 private:
  std::intptr_t m_handle = -1;
  int m_error = 0;
};

}  // namespace platform

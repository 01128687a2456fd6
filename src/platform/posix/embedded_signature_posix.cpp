/*
 * Checks a file's embedded signature on POSIX. The file is mapped read-only, a PE certificate
 * table is tried first, and the module-signature block appended to the end of a file is tried only
 * when the file is not PE. Open and map failures come back as errno values, which LastErrorOf
 * turns into trust codes. Each result is returned as a verdict pair whose first value is
 * kNoSignature unless a verifier is reached.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/embedded_signature.h"
#include "platform/posix/embedded_signature/signature_verifiers.h"

namespace platform {
namespace {

// Missing path components count as file-not-found, permission problems and directories count as
// access-denied, and any other errno is a read fault.
std::uint32_t LastErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return trust::kFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return trust::kAccessDenied;
    default:
      return trust::kReadFault;
  }
}

// The file mapped read-only for the length of one check.
class MappedFile {
 public:
  // Only regular files are mapped. A directory reports EISDIR and other file kinds report EINVAL.
  // A zero-length file is never mapped, so it leaves both the bytes empty and the error at 0.
  explicit MappedFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      m_error = errno;
      return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      m_error = errno;
    } else if (!S_ISREG(info.st_mode)) {
      m_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    } else if (info.st_size > INT_MAX) {
      m_error = EFBIG;  // beyond what the installer downloads, and what OpenSSL's buffers take
    } else if (info.st_size > 0) {
      // A private read-only mapping can't write back to the file. The descriptor is closed
      // afterwards because the mapping stays valid without it.
      void* data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (data == MAP_FAILED)
        m_error = errno;
      else
        m_bytes = {static_cast<const char*>(data), static_cast<std::size_t>(info.st_size)};
    }
    ::close(fd);
  }
  ~MappedFile() {
    // The empty check matches the constructor, which leaves the bytes empty both on failure and
    // for zero-length files, so munmap only ever gets a real mapping.
    if (!m_bytes.empty()) ::munmap(const_cast<char*>(m_bytes.data()), m_bytes.size());
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  int error() const { return m_error; }
  std::string_view bytes() const { return m_bytes; }

 private:
  std::string_view m_bytes;
  int m_error = 0;
};

}  // namespace

// Order matters here. Any file that starts with MZ is settled by the PE parser, even when
// malformed, and never reaches the appended-signature check. An unsigned PE reports kNoSignature
// twice, while a broken header reports kBadExeFormat.
trust::Verdict VerifyFileSignature(const std::filesystem::path& file) {
  const MappedFile mapped(file);
  if (mapped.error() != 0) return sigcheck::Unreadable(LastErrorOf(mapped.error()));
  const std::string_view bytes = mapped.bytes();
  const sigblocks::PeSignature pe = sigblocks::ParsePeSignature(bytes);
  switch (pe.result) {
    case sigblocks::PeResult::Signed:
      return sigcheck::VerifyAuthenticode(bytes, pe);
    case sigblocks::PeResult::Unsigned:
      return {trust::kNoSignature, trust::kNoSignature};
    case sigblocks::PeResult::Malformed:
      return {trust::kNoSignature, trust::kBadExeFormat};
    case sigblocks::PeResult::NotPe:
      break;
  }
  const sigblocks::AppendedSignature appended = sigblocks::ParseAppendedSignature(bytes);
  switch (appended.result) {
    case sigblocks::AppendedResult::Found:
      return sigcheck::VerifyAppendedCms(bytes, appended);
    case sigblocks::AppendedResult::Malformed:
      return {trust::kNoSignature, trust::kFileError};
    case sigblocks::AppendedResult::Absent:
      break;
  }
  // A non-PE file with no appended marker, including an empty file, is reported as unsigned.
  return {trust::kNoSignature, trust::kNoSignature};
}

}  // namespace platform

// MD5 digests through the system's crypto library (OpenSSL on Linux, CNG on Windows).
#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

using Md5Digest = std::array<unsigned char, 16>;

// An incremental digest; used by one thread at a time.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  bool valid() const;  // false when the crypto library refused to start a digest
  bool update(const void* data, std::size_t size);
  // The digest of everything passed to update; nothing when the library failed on the way.
  std::optional<Md5Digest> finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

std::optional<Md5Digest> Md5Of(std::string_view bytes);

}  // namespace platform

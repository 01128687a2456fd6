/*
 * Computes an MD5 digest through Windows CNG: the constructor opens the MD5 provider and a hash
 * object, update feeds bytes, and finish writes the digest. One ok flag is cleared by any failed
 * step and by finish, so later calls do nothing and report failure. The destructor releases
 * whichever handles were opened.
 */
#include "platform/md5.h"

#include <windows.h>
#include <bcrypt.h>

#include <climits>

namespace platform {

// CNG: the algorithm provider is opened per digest; MD5 is the one the package records use.
struct Md5::Impl {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = false;
};

Md5::Md5() : m_impl(std::make_unique<Impl>()) {
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&m_impl->alg, BCRYPT_MD5_ALGORITHM, nullptr, 0))) return;
  m_impl->ok = BCRYPT_SUCCESS(BCryptCreateHash(m_impl->alg, &m_impl->hash, nullptr, 0, nullptr, 0, 0));
}

Md5::~Md5() {
  if (m_impl->hash) BCryptDestroyHash(m_impl->hash);
  if (m_impl->alg) BCryptCloseAlgorithmProvider(m_impl->alg, 0);
}

bool Md5::valid() const { return m_impl->ok; }

bool Md5::update(const void* data, std::size_t size) {
  auto* p = static_cast<PUCHAR>(const_cast<void*>(data));
  while (m_impl->ok && size > 0) {
    // BCryptHashData takes a ULONG length, so an input longer than ULONG_MAX is fed in slices of
    // at most ULONG_MAX bytes.
    const ULONG chunk = size > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(size);
    m_impl->ok = BCRYPT_SUCCESS(BCryptHashData(m_impl->hash, p, chunk, 0));
    p += chunk;
    size -= chunk;
  }
  return m_impl->ok;
}

std::optional<Md5Digest> Md5::finish() {
  Md5Digest digest{};
  const bool ok = m_impl->ok && BCRYPT_SUCCESS(BCryptFinishHash(m_impl->hash, digest.data(), digest.size(), 0));
  m_impl->ok = false;  // a finished hash takes no more input
  if (!ok) return std::nullopt;
  return digest;
}

}  // namespace platform

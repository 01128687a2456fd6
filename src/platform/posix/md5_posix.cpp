/*
 * Computes MD5 through OpenSSL's EVP interface, with the context hidden behind Impl. The ok flag
 * is sticky: once an allocation, initialisation, update or final step fails, every later call
 * fails. finish also clears the flag on success, so the expected order is construction, any number
 * of update calls, then one finish.
 */
#include "platform/md5.h"

#include <openssl/evp.h>

namespace platform {

struct Md5::Impl {
  EVP_MD_CTX* ctx = nullptr;
  bool ok = false;
};

Md5::Md5() : m_impl(std::make_unique<Impl>()) {
  m_impl->ctx = EVP_MD_CTX_new();
  m_impl->ok = m_impl->ctx && EVP_DigestInit_ex(m_impl->ctx, EVP_md5(), nullptr) == 1;
}

Md5::~Md5() { EVP_MD_CTX_free(m_impl->ctx); }

bool Md5::valid() const { return m_impl->ok; }

bool Md5::update(const void* data, std::size_t size) {
  // Empty updates are skipped and leave the state unchanged.
  if (m_impl->ok && size > 0) m_impl->ok = EVP_DigestUpdate(m_impl->ctx, data, size) == 1;
  return m_impl->ok;
}

std::optional<Md5Digest> Md5::finish() {
  Md5Digest digest{};
  unsigned int size = 0;
  // The digest must fill the whole array. Any failure, or a different length, clears ok and gives
  // nullopt.
  if (!m_impl->ok || EVP_DigestFinal_ex(m_impl->ctx, digest.data(), &size) != 1 || size != digest.size()) {
    m_impl->ok = false;
    return std::nullopt;
  }
  m_impl->ok = false;  // a finished context takes no more input
  return digest;
}

}  // namespace platform

// The OpenSSL side of the signature stand-in: verdicts in WinTrust's values.
#pragma once
#include <memory>
#include <string_view>

#include <openssl/bio.h>
#include <openssl/x509.h>

#include "platform/posix/embedded_signature/signature_blocks.h"
#include "platform/trust_status.h"

namespace platform::sigcheck {

// Owners of OpenSSL objects, released with the library's own function.
template <auto Free>
struct OpenSslFree {
  template <typename T>
  void operator()(T* p) const { Free(p); }
};
template <typename T, auto Free>
using OpenSslPtr = std::unique_ptr<T, OpenSslFree<Free>>;
using StorePtr = OpenSslPtr<X509_STORE, X509_STORE_free>;
using BioPtr = OpenSslPtr<BIO, BIO_free>;

// The system's roots plus the configured extra roots; null when OpenSSL cannot make a store.
X509_STORE* NewTrustStore();
// Whether the signer's chain, completed from the signature's own certificates, ends in a trusted
// root now. Key usage is not checked, as WinTrust's WTD_NO_POLICY_USAGE_FLAG asks.
std::uint32_t ChainStatus(X509_STORE* store, X509* signer, STACK_OF(X509) * signatureCerts);

trust::Verdict VerifyAuthenticode(std::string_view file, const sigblocks::PeSignature& pe);
trust::Verdict VerifyAppendedCms(std::string_view file, const sigblocks::AppendedSignature& appended);

inline trust::Verdict Unreadable(std::uint32_t why) { return {trust::kNoSignature, why}; }

}  // namespace platform::sigcheck

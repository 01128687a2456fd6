/*
 * Builds the OpenSSL trust store used to check signatures and turns the result of chain
 * verification into the trust status codes. A caller makes one store with NewTrustStore and passes
 * it, with the signer and the certificates carried in the signature, to ChainStatus, which checks
 * the chain once per call.
 */
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include "platform/embedded_signature.h"
#include "platform/posix/embedded_signature/signature_verifiers.h"

namespace platform::sigcheck {

X509_STORE* NewTrustStore() {
  X509_STORE* store = X509_STORE_new();
  if (!store) return nullptr;
  // The system's default certificate locations come first. The configured roots file, when one is
  // named, is loaded on top of them.
  X509_STORE_set_default_paths(store);
  const std::string roots = TrustedRootsFile();
  // An unreadable roots file adds nothing: files it would have vouched for stay untrusted.
  if (!roots.empty()) X509_STORE_load_file(store, roots.c_str());
  // Failed loads leave entries on OpenSSL's thread error queue. Clearing them keeps later calls
  // that inspect the queue from seeing stale errors.
  ERR_clear_error();
  return store;
}

// The context is freed by OpenSslPtr on every return. A null store or a context that fails to set
// up counts as not trusted.
std::uint32_t ChainStatus(X509_STORE* store, X509* signer, STACK_OF(X509) * signatureCerts) {
  OpenSslPtr<X509_STORE_CTX, X509_STORE_CTX_free> ctx(X509_STORE_CTX_new());
  if (!store || !ctx || X509_STORE_CTX_init(ctx.get(), store, signer, signatureCerts) != 1)
    return trust::kSubjectNotTrusted;
  if (X509_verify_cert(ctx.get()) == 1) return trust::kVerified;
  // The failure codes are grouped: validity dates become kExpired, self-signed or untrusted roots
  // become kUntrustedRoot, a missing issuer becomes kChaining, and any code not listed falls to
  // kSubjectNotTrusted.
  switch (X509_STORE_CTX_get_error(ctx.get())) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return trust::kExpired;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
      return trust::kUntrustedRoot;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
      return trust::kChaining;
    case X509_V_ERR_CERT_REJECTED:
      return trust::kExplicitDistrust;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return trust::kCertSignature;
    default:
      return trust::kSubjectNotTrusted;
  }
}

}  // namespace platform::sigcheck

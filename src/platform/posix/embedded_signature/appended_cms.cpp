// A CMS signature appended in the kernel module layout: detached signed data over the bytes
// before it, whose signers must chain to a trusted root.
#include <memory>

#include <openssl/cms.h>
#include <openssl/err.h>

#include "platform/posix/embedded_signature/signature_verifiers.h"

namespace platform::sigcheck {
namespace {

using CmsPtr = OpenSslPtr<CMS_ContentInfo, CMS_ContentInfo_free>;
void FreeCerts(STACK_OF(X509) * certs) { sk_X509_pop_free(certs, X509_free); }
using CertsPtr = OpenSslPtr<STACK_OF(X509), FreeCerts>;

const trust::Verdict kMalformed{trust::kNoSignature, trust::kBadEncoding};

}  // namespace

trust::Verdict VerifyAppendedCms(std::string_view file, const sigblocks::AppendedSignature& appended) {
  const std::string_view block = file.substr(appended.cms.offset, appended.cms.size);
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(block.size())));
  // The block is exactly one signed-data structure, and its content is the file, not embedded.
  if (!cms || p != reinterpret_cast<const unsigned char*>(block.data() + block.size()) ||
      OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed || CMS_is_detached(cms.get()) != 1) {
    ERR_clear_error();
    return kMalformed;
  }
  STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms.get());
  const int signerCount = infos ? sk_CMS_SignerInfo_num(infos) : 0;
  // Each signer's certificate must travel in the signature: nothing else could vouch for it.
  if (signerCount == 0 || CMS_set1_signers_certs(cms.get(), nullptr, 0) < 0) {
    ERR_clear_error();
    return {trust::kNoSignerCert, trust::kNoSignerCert};
  }
  for (int i = 0; i < signerCount; ++i) {
    X509* signer = nullptr;
    CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(infos, i), nullptr, &signer, nullptr, nullptr);
    if (!signer) return {trust::kNoSignerCert, trust::kNoSignerCert};
  }

  // The signatures first, without a store: each chain is checked below, with the error it gives.
  const std::string_view content = file.substr(appended.content.offset, appended.content.size);
  BioPtr contentBio(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
  // CMS_verify copies a memory BIO it is given and leaks the copy when the signed data cannot be
  // read (OpenSSL 3.0): behind a null filter the content is read where it is.
  BioPtr in(BIO_new(BIO_f_null()));
  if (in && contentBio) BIO_push(in.get(), contentBio.get());
  const bool signatureOk = in && contentBio &&
      CMS_verify(cms.get(), nullptr, nullptr, in.get(), nullptr, CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) == 1;
  if (in) BIO_pop(in.get());
  ERR_clear_error();
  if (!signatureOk) return {trust::kBadDigest, trust::kBadDigest};

  StorePtr store(NewTrustStore());
  CertsPtr certs(CMS_get1_certs(cms.get()));
  for (int i = 0; i < signerCount; ++i) {
    X509* signer = nullptr;
    CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(infos, i), nullptr, &signer, nullptr, nullptr);
    const std::uint32_t chain = ChainStatus(store.get(), signer, certs.get());
    if (chain != trust::kVerified) return {chain, chain};
  }
  return {trust::kVerified, trust::kVerified};
}

}  // namespace platform::sigcheck

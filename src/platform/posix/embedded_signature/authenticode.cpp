// A PE image's Authenticode signature: the PKCS#7 signed data of its certificate table carries
// SpcIndirectDataContent, whose digest must match the image and whose signer must chain to a root.
#include <cstring>
#include <memory>

#include <openssl/asn1t.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>

#include "platform/posix/embedded_signature/signature_verifiers.h"

namespace platform::sigcheck {
namespace {

struct SpcAttributeTypeAndOptionalValue {
  ASN1_OBJECT* type;
  ASN1_TYPE* value;
};

struct SpcIndirectDataContent {
  SpcAttributeTypeAndOptionalValue* data;
  X509_SIG* messageDigest;  // DigestInfo
};

ASN1_SEQUENCE(SpcAttributeTypeAndOptionalValue) = {
    ASN1_SIMPLE(SpcAttributeTypeAndOptionalValue, type, ASN1_OBJECT),
    ASN1_OPT(SpcAttributeTypeAndOptionalValue, value, ASN1_ANY),
} ASN1_SEQUENCE_END(SpcAttributeTypeAndOptionalValue)

ASN1_SEQUENCE(SpcIndirectDataContent) = {
    ASN1_SIMPLE(SpcIndirectDataContent, data, SpcAttributeTypeAndOptionalValue),
    ASN1_SIMPLE(SpcIndirectDataContent, messageDigest, X509_SIG),
} ASN1_SEQUENCE_END(SpcIndirectDataContent)

constexpr const char* kSpcIndirectData = "1.3.6.1.4.1.311.2.1.4";
constexpr const char* kSpcPeImageData = "1.3.6.1.4.1.311.2.1.15";

using Pkcs7Ptr = OpenSslPtr<PKCS7, PKCS7_free>;
using MdCtxPtr = OpenSslPtr<EVP_MD_CTX, EVP_MD_CTX_free>;
void FreeIndirect(SpcIndirectDataContent* p) {
  ASN1_item_free(reinterpret_cast<ASN1_VALUE*>(p), ASN1_ITEM_rptr(SpcIndirectDataContent));
}
using IndirectPtr = OpenSslPtr<SpcIndirectDataContent, FreeIndirect>;

bool IsOid(const ASN1_OBJECT* object, const char* dotted) {
  char text[64];
  return object && OBJ_obj2txt(text, sizeof text, object, 1) > 0 && std::strcmp(text, dotted) == 0;
}

const trust::Verdict kMalformed{trust::kNoSignature, trust::kBadEncoding};

bool ImageDigestMatches(std::string_view file, const sigblocks::PeSignature& pe, const X509_SIG* digestInfo) {
  const X509_ALGOR* algorithm = nullptr;
  const ASN1_OCTET_STRING* expected = nullptr;
  X509_SIG_get0(digestInfo, &algorithm, &expected);
  const EVP_MD* md = algorithm ? EVP_get_digestbyobj(algorithm->algorithm) : nullptr;
  MdCtxPtr ctx(EVP_MD_CTX_new());
  if (!md || !expected || !ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) return false;
  for (const sigblocks::ByteRange& range : pe.hashed)
    if (EVP_DigestUpdate(ctx.get(), file.data() + range.offset, range.size) != 1) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  return EVP_DigestFinal_ex(ctx.get(), digest, &size) == 1 && static_cast<int>(size) == expected->length &&
         std::memcmp(digest, expected->data, size) == 0;
}

}  // namespace

trust::Verdict VerifyAuthenticode(std::string_view file, const sigblocks::PeSignature& pe) {
  const std::string_view block = file.substr(pe.pkcs7.offset, pe.pkcs7.size);
  const auto* p = reinterpret_cast<const unsigned char*>(block.data());
  Pkcs7Ptr p7(d2i_PKCS7(nullptr, &p, static_cast<long>(block.size())));
  if (!p7) return kMalformed;
  // The entry's padding is outside the image digest: it must carry nothing.
  for (auto* end = reinterpret_cast<const unsigned char*>(block.data() + block.size()); p < end; ++p)
    if (*p != 0) return kMalformed;
  if (!PKCS7_type_is_signed(p7.get()) || !p7->d.sign->contents || !IsOid(p7->d.sign->contents->type, kSpcIndirectData))
    return kMalformed;
  // Authenticode names exactly one digest algorithm (and OpenSSL 3.0 leaks a digest BIO of any further one).
  if (sk_X509_ALGOR_num(p7->d.sign->md_algs) != 1) return kMalformed;
  const ASN1_TYPE* other = p7->d.sign->contents->d.other;
  if (!other || other->type != V_ASN1_SEQUENCE || !other->value.sequence) return kMalformed;
  const ASN1_STRING* sequence = other->value.sequence;

  const unsigned char* der = sequence->data;
  IndirectPtr indirect(reinterpret_cast<SpcIndirectDataContent*>(
      ASN1_item_d2i(nullptr, &der, sequence->length, ASN1_ITEM_rptr(SpcIndirectDataContent))));
  if (!indirect || !IsOid(indirect->data->type, kSpcPeImageData)) return kMalformed;
  if (!ImageDigestMatches(file, pe, indirect->messageDigest)) return {trust::kBadDigest, trust::kBadDigest};

  // The signer signs the content octets of SpcIndirectDataContent, without its own tag and length.
  const unsigned char* content = sequence->data;
  long contentSize = 0;
  int tag = 0, cls = 0;
  if (ASN1_get_object(&content, &contentSize, &tag, &cls, sequence->length) & 0x80) return kMalformed;
  STACK_OF(X509)* signers = PKCS7_get0_signers(p7.get(), nullptr, 0);
  const int signerCount = signers ? sk_X509_num(signers) : 0;
  X509* signer = signerCount == 1 ? sk_X509_value(signers, 0) : nullptr;
  sk_X509_free(signers);
  ERR_clear_error();
  if (!signer) return {trust::kNoSignerCert, trust::kNoSignerCert};

  // The signature first, without a store: the chain is checked below, with the error it gives.
  BioPtr contentBio(BIO_new_mem_buf(content, static_cast<int>(contentSize)));
  // PKCS7_verify copies a memory BIO it is given and leaks the copy when a digest algorithm of the
  // signed data is unknown (OpenSSL 3.0): behind a null filter the content is read where it is.
  BioPtr in(BIO_new(BIO_f_null()));
  if (in && contentBio) BIO_push(in.get(), contentBio.get());
  const bool signatureOk = in && contentBio &&
                           PKCS7_verify(p7.get(), nullptr, nullptr, in.get(), nullptr, PKCS7_NOVERIFY | PKCS7_BINARY) == 1;
  if (in) BIO_pop(in.get());
  ERR_clear_error();
  if (!signatureOk) return {trust::kBadDigest, trust::kBadDigest};
  StorePtr store(NewTrustStore());
  const std::uint32_t chain = ChainStatus(store.get(), signer, p7->d.sign->cert);
  return {chain, chain};
}

}  // namespace platform::sigcheck

/*
 * Checks a file's Authenticode signature with WinVerifyTrust, then re-judges the signer's
 * certificate chain. VerifyFileSignature keeps the verification state open so that
 * SignerChainStatus can read the provider data, and it closes the state afterwards. A chain whose
 * only error is an untrusted root still passes when that root matches a certificate in the
 * configured extra roots PEM file. RootIsExtra reads that file through ExtraRoots each time it is
 * asked.
 */
#include "platform/embedded_signature.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

// The portable trust codes must equal the Windows status values, because VerifyFileSignature
// passes WinVerifyTrust's result through unchanged.
static_assert(trust::kNoSignature == static_cast<std::uint32_t>(TRUST_E_NOSIGNATURE));
static_assert(trust::kBadDigest == static_cast<std::uint32_t>(TRUST_E_BAD_DIGEST));
static_assert(trust::kUntrustedRoot == static_cast<std::uint32_t>(CERT_E_UNTRUSTEDROOT));
static_assert(trust::kExplicitDistrust == static_cast<std::uint32_t>(TRUST_E_EXPLICIT_DISTRUST));
static_assert(trust::kSubjectNotTrusted == static_cast<std::uint32_t>(TRUST_E_SUBJECT_NOT_TRUSTED));

// Without revocation checks nothing is known about revocation; usage is not asked for.
constexpr DWORD kIgnoredChainErrors = CERT_TRUST_IS_NOT_VALID_FOR_USAGE | CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                                      CERT_TRUST_IS_OFFLINE_REVOCATION | CERT_TRUST_IS_NOT_TIME_NESTED;

// The DER certificates of the configured extra roots file (PEM).
std::vector<std::vector<BYTE>> ExtraRoots() {
  // An empty file name gives no roots. A file that cannot be opened reads as empty text and also
  // gives none.
  std::vector<std::vector<BYTE>> roots;
  const std::string file = TrustedRootsFile();
  if (file.empty()) return roots;
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  for (std::size_t start = text.find("-----BEGIN CERTIFICATE-----"); start != std::string::npos;
       start = text.find("-----BEGIN CERTIFICATE-----", start)) {
    // A BEGIN marker without a later END marker ends the scan.
    const std::size_t end = text.find(kEnd, start);
    if (end == std::string::npos) break;
    const std::string block = text.substr(start, end + kEnd.size() - start);
    DWORD size = 0;
    // The first call only asks for the decoded size and the second decodes.
    // CRYPT_STRING_BASE64HEADER expects the BEGIN and END lines inside the block, and blocks that
    // fail to decode are skipped.
    if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                             &size, nullptr, nullptr)) {
      std::vector<BYTE> der(size);
      if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER,
                               der.data(), &size, nullptr, nullptr))
        roots.push_back(std::move(der));
    }
    // The next BEGIN is searched for from this block's END marker, so the same block is never
    // found twice.
    start = end;
  }
  return roots;
}

bool RootIsExtra(const CERT_CHAIN_CONTEXT* chain) {
  if (chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) return false;
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  // The last element of the first simple chain is its root. It is compared byte for byte with each
  // extra root.
  const CERT_CONTEXT* root = simple->rgpElement[simple->cElement - 1]->pCertContext;
  for (const std::vector<BYTE>& der : ExtraRoots())
    if (der.size() == root->cbCertEncoded && std::equal(der.begin(), der.end(), root->pbCertEncoded)) return true;
  return false;
}

// WinTrust's own verdict, tightened by the signer chain's trust status: some implementations
// (Wine's among them) pass a signature whose root nobody trusts.
std::uint32_t SignerChainStatus(HANDLE state, std::uint32_t status) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
  CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  // Without signer data, a passing verdict is turned into not trusted, while a failing verdict is
  // kept as it is.
  if (!signer || !signer->pChainContext) return status == trust::kVerified ? trust::kSubjectNotTrusted : status;
  const DWORD errors = signer->pChainContext->TrustStatus.dwErrorStatus & ~kIgnoredChainErrors;
  if (errors == 0) return status;
  if (errors & CERT_TRUST_IS_EXPLICIT_DISTRUST) return trust::kExplicitDistrust;
  // An extra root can rescue the signature only when the untrusted root is the sole remaining
  // error. The order of these checks makes explicit distrust win over every other error.
  if (errors == CERT_TRUST_IS_UNTRUSTED_ROOT) return RootIsExtra(signer->pChainContext) ? trust::kVerified : trust::kUntrustedRoot;
  if (errors & CERT_TRUST_IS_UNTRUSTED_ROOT) return trust::kUntrustedRoot;
  if (errors & CERT_TRUST_IS_PARTIAL_CHAIN) return trust::kChaining;
  if (errors & CERT_TRUST_IS_NOT_TIME_VALID) return trust::kExpired;
  if (errors & CERT_TRUST_IS_NOT_SIGNATURE_VALID) return trust::kCertSignature;
  return trust::kSubjectNotTrusted;
}

}  // namespace

trust::Verdict VerifyFileSignature(const std::filesystem::path& file) {
  const std::wstring path = file.wstring();
  WINTRUST_FILE_INFO fileInfo{};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = path.c_str();
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  // No WTD_HASH_ONLY_FLAG: the signer's certificate must chain to a trusted root.
  data.dwProvFlags = WTD_REVOCATION_CHECK_END_CERT | WTD_NO_POLICY_USAGE_FLAG;

  trust::Verdict verdict;
  // GetLastError is read straight after the call, before any other call can change it.
  verdict.status = static_cast<std::uint32_t>(WinVerifyTrust(nullptr, &action, &data));
  verdict.lastError = GetLastError();
  // Only a pass or an untrusted-root result is re-judged. Every other failure is returned exactly
  // as WinVerifyTrust gave it.
  if (verdict.status == trust::kVerified || verdict.status == trust::kUntrustedRoot)
    verdict.status = SignerChainStatus(data.hWVTStateData, verdict.status);

  // The verify call left hWVTStateData open. This second call releases it, so it must come after
  // SignerChainStatus has read it.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(nullptr, &action, &data);
  return verdict;
}

}  // namespace platform

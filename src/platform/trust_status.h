// WinTrust's status values, so that callers read one verdict on every system.
#pragma once
#include <cstdint>

namespace platform::trust {

inline constexpr std::uint32_t kVerified = 0;
inline constexpr std::uint32_t kNoSignature = 0x800B0100;          // TRUST_E_NOSIGNATURE
inline constexpr std::uint32_t kSubjectFormUnknown = 0x800B0003;   // TRUST_E_SUBJECT_FORM_UNKNOWN
inline constexpr std::uint32_t kProviderUnknown = 0x800B0001;      // TRUST_E_PROVIDER_UNKNOWN
inline constexpr std::uint32_t kSubjectNotTrusted = 0x800B0004;    // TRUST_E_SUBJECT_NOT_TRUSTED
inline constexpr std::uint32_t kExplicitDistrust = 0x800B0111;     // TRUST_E_EXPLICIT_DISTRUST
inline constexpr std::uint32_t kSecuritySettings = 0x80092026;     // CRYPT_E_SECURITY_SETTINGS
inline constexpr std::uint32_t kBadDigest = 0x80096010;            // TRUST_E_BAD_DIGEST
inline constexpr std::uint32_t kCertSignature = 0x80096004;        // TRUST_E_CERT_SIGNATURE
inline constexpr std::uint32_t kUntrustedRoot = 0x800B0109;        // CERT_E_UNTRUSTEDROOT
inline constexpr std::uint32_t kChaining = 0x800B010A;             // CERT_E_CHAINING
inline constexpr std::uint32_t kExpired = 0x800B0101;              // CERT_E_EXPIRED
inline constexpr std::uint32_t kNoSignerCert = 0x80096002;         // TRUST_E_NO_SIGNER_CERT
// Last-error values that come with kNoSignature when a signature cannot even be read.
inline constexpr std::uint32_t kFileError = 0x80092003;            // CRYPT_E_FILE_ERROR
inline constexpr std::uint32_t kBadEncoding = 0x8009310B;          // CRYPT_E_ASN1_BADTAG
inline constexpr std::uint32_t kBadExeFormat = 193;                // ERROR_BAD_EXE_FORMAT
inline constexpr std::uint32_t kFileNotFound = 2;                  // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t kAccessDenied = 5;                  // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kReadFault = 30;                    // ERROR_READ_FAULT

// What the trust provider said, and the thread's last error right after it.
struct Verdict {
  std::uint32_t status = kNoSignature;
  std::uint32_t lastError = 0;
};

}  // namespace platform::trust

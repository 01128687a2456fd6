/*
 * Turns a platform trust verdict into a readable message and decides whether a file's embedded
 * signature is accepted. VerifyEmbeddedSignature asks platform::VerifyFileSignature for the
 * verdict. When that call throws, it keeps a default of no signature with a file-not-found error.
 * It then logs the numeric status with the SignatureVerdictMessage text and returns true only for
 * kVerified.
 */
#include "system/signature_check.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/embedded_signature.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace FuntionImpl {

namespace trust = platform::trust;

std::wstring SignatureVerdictMessage(const trust::Verdict& verdict, std::wstring_view path) {
  const std::wstring file(path);
  switch (verdict.status) {
    case trust::kVerified:
      return L"The file \"" + file + L"\" is signed and the signature was verified.";
    case trust::kNoSignature:
      // A no-signature status is split by its last error: these three mean unsigned, and any other
      // is reported as an unknown error.
      if (verdict.lastError == trust::kNoSignature || verdict.lastError == trust::kSubjectFormUnknown ||
          verdict.lastError == trust::kProviderUnknown)
        return L"The file \"" + file + L"\" is not signed.";
      return L"An unknown error occurred trying to verify the signature of the \"" + file + L"\" file.";
    case trust::kExplicitDistrust:
      return L"The signature is present, but specifically disallowed.";
    case trust::kSubjectNotTrusted:
      return L"The signature is present, but not trusted.";
    case trust::kSecuritySettings:
      return L"CRYPT_E_SECURITY_SETTINGS - The hash representing the subject or the publisher wasn't explicitly "
             L"trusted by the admin and admin policy has disabled user trust. No signature, publisher or timestamp "
             L"errors.";
    default: {
      // Any other status is shown in hex; the fixed text plus at most 8 hex digits fits the
      // 32-character buffer.
      wchar_t text[32];
      std::swprintf(text, sizeof text / sizeof text[0], L"Error is: 0x%x.", static_cast<unsigned>(verdict.status));
      return text;
    }
  }
}

bool VerifyEmbeddedSignature(const wchar_t* path) {
  // A null path is treated as an empty one.
  const std::wstring file = path ? path : L"";
  // This default verdict stands whenever the platform call throws.
  trust::Verdict verdict{trust::kNoSignature, trust::kFileNotFound};
  try {
    verdict = platform::VerifyFileSignature(std::filesystem::path(file));
  } catch (const std::exception&) {
    // a name the system cannot spell is a file that cannot be found
  }
  const std::wstring message = SignatureVerdictMessage(verdict, file);
  // The status is logged as a signed 32-bit number, unlike the hex form in the message.
  LOG(INFO) << " VerifyEmbeddedSignature result is " << static_cast<std::int32_t>(verdict.status) << ", "
            << WideToAnsi(message);
  return verdict.status == trust::kVerified;
}

}  // namespace FuntionImpl

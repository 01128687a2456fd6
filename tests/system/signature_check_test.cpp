// The verdict messages and the log line of the signature check.
#include <gtest/gtest.h>

#include <string>

#include "system/signature_check.h"

namespace {

namespace trust = platform::trust;

TEST(SignatureVerdictMessage, EveryStatusOfTheTable) {
  // Backslashes in the path appear unchanged between the quotes of the expected messages.
  const std::wstring f = L"C:\\pkg\\setup.exe";
  // Under kNoSignature the second member of the verdict picks the text: kNoSignature,
  // kSubjectFormUnknown and kProviderUnknown give the not-signed sentence, while kFileNotFound and
  // kBadEncoding give the unknown-error sentence. Statuses without a sentence of their own, such
  // as kBadDigest and kUntrustedRoot, fall back to "Error is:" followed by the status in lowercase
  // hex.
  const struct {
    trust::Verdict verdict;
    std::wstring message;
  } cases[] = {
      {{trust::kVerified, 0}, L"The file \"C:\\pkg\\setup.exe\" is signed and the signature was verified."},
      {{trust::kNoSignature, trust::kNoSignature}, L"The file \"C:\\pkg\\setup.exe\" is not signed."},
      {{trust::kNoSignature, trust::kSubjectFormUnknown}, L"The file \"C:\\pkg\\setup.exe\" is not signed."},
      {{trust::kNoSignature, trust::kProviderUnknown}, L"The file \"C:\\pkg\\setup.exe\" is not signed."},
      {{trust::kNoSignature, trust::kFileNotFound},
       L"An unknown error occurred trying to verify the signature of the \"C:\\pkg\\setup.exe\" file."},
      {{trust::kNoSignature, trust::kBadEncoding},
       L"An unknown error occurred trying to verify the signature of the \"C:\\pkg\\setup.exe\" file."},
      {{trust::kExplicitDistrust, 0}, L"The signature is present, but specifically disallowed."},
      {{trust::kSubjectNotTrusted, 0}, L"The signature is present, but not trusted."},
      {{trust::kSecuritySettings, 0},
       L"CRYPT_E_SECURITY_SETTINGS - The hash representing the subject or the publisher wasn't explicitly trusted by "
       L"the admin and admin policy has disabled user trust. No signature, publisher or timestamp errors."},
      {{trust::kBadDigest, trust::kBadDigest}, L"Error is: 0x80096010."},
      {{trust::kUntrustedRoot, 0}, L"Error is: 0x800b0109."},
  };
  // Several rows share one message, so the status is streamed in hex to identify which row failed.
  for (const auto& c : cases)
    EXPECT_EQ(FuntionImpl::SignatureVerdictMessage(c.verdict, f), c.message) << std::hex << c.verdict.status;
  // No fixed buffer: a long path keeps the whole message.
  const std::wstring longPath = L"C:\\" + std::wstring(400, L'd') + L"\\setup.exe";
  // The expected text is built by concatenation, so any truncation or padding of the path makes
  // the comparison fail.
  EXPECT_EQ(FuntionImpl::SignatureVerdictMessage({trust::kNoSignature, trust::kNoSignature}, longPath),
            L"The file \"" + longPath + L"\" is not signed.");
}

}  // namespace

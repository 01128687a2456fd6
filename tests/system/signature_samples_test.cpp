// VerifyEmbeddedSignature over real signed samples: its result and its log line.
#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"
#include "support/settings_override.h"
#include "support/signed_samples.h"
#include "support/temp_dir.h"
#include "system/signature_check.h"
#include "system/text_helpers.h"

namespace {

// The samples and their root certificate come from SignedSamples, and the test stops at once with
// its error text if they could not be prepared.
TEST(VerifyEmbeddedSignature, ResultAndLogLine) {
  const qmtest::SignedSamples& samples = qmtest::SignedSamples::Get();
  ASSERT_FALSE(samples.dir().empty()) << samples.error();
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // The trusted roots setting points at the samples' root.pem, so signed.exe and signed.bin verify
  // against it while untrusted.bin still gives the untrusted-root status.
  settings.set("platform", "trusted_roots", (samples / "root.pem").string());
  const auto wide = [&](const char* name) { return FuntionImpl::AnsiToWide((samples / name).string()); };

  const struct {
    const char* file;
    bool result;
    // The log line prints the status as a signed 32-bit decimal: -2146869232 is 0x80096010 and
    // -2146762487 is 0x800b0109, the values the message shows in hex.
    std::string line;
  } cases[] = {
      {"signed.exe", true,
       " VerifyEmbeddedSignature result is 0, The file \"" + (samples / "signed.exe").string() +
           "\" is signed and the signature was verified."},
      {"signed.bin", true,
       " VerifyEmbeddedSignature result is 0, The file \"" + (samples / "signed.bin").string() +
           "\" is signed and the signature was verified."},
      {"plain.exe", false,
       " VerifyEmbeddedSignature result is -2146762496, The file \"" + (samples / "plain.exe").string() +
           "\" is not signed."},
      {"tampered.exe", false, " VerifyEmbeddedSignature result is -2146869232, Error is: 0x80096010."},
      {"untrusted.bin", false, " VerifyEmbeddedSignature result is -2146762487, Error is: 0x800b0109."},
  };
  for (const auto& c : cases) {
    // A fresh capture for each sample keeps one file's line from matching another's.
    qmtest::LogCapture log;
    EXPECT_EQ(FuntionImpl::VerifyEmbeddedSignature(wide(c.file).c_str()), c.result) << c.file;
    EXPECT_TRUE(log.hasLine(c.line)) << c.file << ": " << (log.messages().empty() ? "" : log.messages().back());
  }
}

}  // namespace

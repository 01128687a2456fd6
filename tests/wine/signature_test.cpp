// WinVerifyTrust with the signer chain's trust status, on the samples the harness signed on Linux.
#include <gtest/gtest.h>

#include <string>

#include "platform/embedded_signature.h"
#include "support/log_capture.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/signature_check.h"
#include "wine/served.h"

namespace {

namespace trust = platform::trust;

class WinTrustSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path means the harness variable was missing and Need has already failed the test.
    ASSERT_FALSE(samples.empty());
    // The harness's root.pem becomes trusted through the settings override.
    settings.set("platform", "trusted_roots", (samples / "root.pem").string());
  }
  const std::filesystem::path samples = winetest::SignedSamples();
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings{dir.path()};
};

TEST_F(WinTrustSignature, ChainMustEndInATrustedRoot) {
  const struct {
    const char* file;
    std::uint32_t status;
  } cases[] = {
      {"signed.exe", trust::kVerified},
      {"plain.exe", trust::kNoSignature},
      {"tampered.exe", trust::kBadDigest},
      {"untrusted.exe", trust::kUntrustedRoot},
  };
  // Each sample maps to one status: properly signed, unsigned, altered after signing, and signed
  // under an unknown root.
  for (const auto& c : cases)
    EXPECT_EQ(platform::VerifyFileSignature(samples / c.file).status, c.status) << c.file;

  // The test root is trusted through the override only.
  settings.set("platform", "trusted_roots", "");
  // With the override cleared, the same signed file must be reported as having an untrusted root.
  EXPECT_EQ(platform::VerifyFileSignature(samples / "signed.exe").status, trust::kUntrustedRoot);
}

TEST_F(WinTrustSignature, VerdictLogLine) {
  qmtest::LogCapture log;
  const std::wstring signedExe = (samples / "signed.exe").wstring();
  EXPECT_TRUE(FuntionImpl::VerifyEmbeddedSignature(signedExe.c_str()));
  // The log line carries the numeric result and a sentence naming the file.
  EXPECT_TRUE(log.hasLine(" VerifyEmbeddedSignature result is 0, The file \"" + (samples / "signed.exe").string() +
                          "\" is signed and the signature was verified."));
  const std::wstring plainExe = (samples / "plain.exe").wstring();
  EXPECT_FALSE(FuntionImpl::VerifyEmbeddedSignature(plainExe.c_str()));
  // For the unsigned file the call returns false, and the log line carries a nonzero result. On
  // failure the last captured message is printed.
  EXPECT_TRUE(log.hasLine(" VerifyEmbeddedSignature result is -2146762496, The file \"" +
                          (samples / "plain.exe").string() + "\" is not signed."))
      << log.messages().back();
}

}  // namespace

// Signed sample files made once per test program by scripts/make-signed-samples (openssl and
// osslsigncode): a test root and signer, a second root nobody trusts, and PE images and data files
// unsigned, signed, tampered after signing and signed under the other root.
#pragma once
#include <filesystem>
#include <string>

namespace qmtest {

class SignedSamples {
 public:
  // Empty path when the samples could not be made; the reason is in error().
  static const SignedSamples& Get();
  const std::filesystem::path& dir() const { return m_dir; }
  const std::string& error() const { return m_error; }
  std::filesystem::path operator/(const std::string& name) const { return m_dir / name; }

 private:
  std::filesystem::path m_dir;
  std::string m_error;
};

}  // namespace qmtest

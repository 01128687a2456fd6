// A test certificate authority and a server certificate for 127.0.0.1 and localhost, made with
// the openssl command line into a test's folder.
#pragma once
#include <filesystem>

namespace qmtest {

struct TestCa {
  std::filesystem::path caCert;      // PEM, the trust anchor to configure
  std::filesystem::path serverCert;  // PEM, signed by caCert
  std::filesystem::path serverKey;
  std::filesystem::path selfSignedCert;  // PEM, a server certificate nobody trusts
  std::filesystem::path selfSignedKey;
  bool ok = false;
  static TestCa Create(const std::filesystem::path& dir);
};

}  // namespace qmtest

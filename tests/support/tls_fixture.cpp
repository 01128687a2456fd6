#include "support/tls_fixture.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace qmtest {
namespace {

// Both output streams are discarded; success means exit status zero.
bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Single quotes keep a path with spaces as one shell argument.
std::string Q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace

TestCa TestCa::Create(const std::filesystem::path& dir) {
  TestCa ca;
  std::filesystem::create_directories(dir);
  ca.caCert = dir / "ca.pem";
  auto caKey = dir / "ca.key";
  ca.serverCert = dir / "server.pem";
  ca.serverKey = dir / "server.key";
  ca.selfSignedCert = dir / "self.pem";
  ca.selfSignedKey = dir / "self.key";
  auto csr = dir / "server.csr";
  auto ext = dir / "server.ext";
  {
    std::ofstream out(ext);
    out << "basicConstraints=CA:FALSE\n"
           "keyUsage=digitalSignature,keyEncipherment\n"
           "extendedKeyUsage=serverAuth\n"
           "subjectAltName=IP:127.0.0.1,DNS:localhost\n";
  }
  // Each key is a P-256 key written without a passphrase (-nodes), and each certificate is valid
  // for two days.
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  ca.ok = Run("openssl req -x509" + ec + " -days 2 -subj '/CN=qm test root' -keyout " + Q(caKey) + " -out " +
              Q(ca.caCert) + " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign") &&
          Run("openssl req" + ec + " -subj '/CN=127.0.0.1' -keyout " + Q(ca.serverKey) + " -out " + Q(csr)) &&
          Run("openssl x509 -req -days 2 -in " + Q(csr) + " -CA " + Q(ca.caCert) + " -CAkey " + Q(caKey) +
              " -CAcreateserial -extfile " + Q(ext) + " -out " + Q(ca.serverCert)) &&
          Run("openssl req -x509" + ec + " -days 2 -subj '/CN=127.0.0.1' -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
              Q(ca.selfSignedKey) + " -out " + Q(ca.selfSignedCert));
  return ca;
}

}  // namespace qmtest

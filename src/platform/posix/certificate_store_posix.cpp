/*
 * Reports OpenSSL's default certificate directory, or an empty string when OpenSSL names none.
 */
#include "platform/certificate_store.h"

#include <openssl/x509.h>

namespace platform {

std::string SystemCertificateFolder() {
  const char* folder = X509_get_default_cert_dir();
  return folder ? folder : "";
}

}  // namespace platform

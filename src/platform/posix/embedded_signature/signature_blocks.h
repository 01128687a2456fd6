// Where a file keeps its embedded signature. Byte ranges only; every offset and size the file
// claims is checked against the file's real length before it is used.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::sigblocks {

struct ByteRange {
  std::size_t offset = 0;
  std::size_t size = 0;
};

enum class PeResult {
  NotPe,      // no MZ header: the file is some other kind
  Unsigned,   // a PE image without a certificate table
  Signed,     // a PE image whose certificate table holds a PKCS#7 signed-data entry
  Malformed,  // a PE header or certificate table that does not fit the file
};

struct PeSignature {
  PeResult result = PeResult::NotPe;
  // The image as Authenticode digests it: everything but the checksum, the certificate-table
  // directory entry and the certificate table itself, in file order.
  std::vector<ByteRange> hashed;
  ByteRange pkcs7;     // the DER signed data, with any padding of its entry after it
};

PeSignature ParsePeSignature(std::string_view file);

enum class AppendedResult {
  Absent,     // the file does not end with the module-signature marker
  Found,
  Malformed,  // the marker is there but the information block does not describe a PKCS#7 block that fits
};

struct AppendedSignature {
  AppendedResult result = AppendedResult::Absent;
  ByteRange content;  // what the signature covers: the file before the signature block
  ByteRange cms;      // the DER signed data
};

AppendedSignature ParseAppendedSignature(std::string_view file);

}  // namespace platform::sigblocks

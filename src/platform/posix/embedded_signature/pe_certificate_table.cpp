/*
 * Finds the Authenticode signature inside a PE image and lists which byte ranges it covers, using
 * only offsets that have been checked against the file's length. ParsePeSignature first checks the
 * MZ stub and the PE signature. It then reads the optional header to find the certificate-table
 * directory entry. Last, it checks the first WIN_CERTIFICATE header in that table. Reader does
 * every little-endian read, and ParsePeSignature checks its ok flag after each group of reads, so
 * one bounds failure becomes Malformed.
 */
#include <cstdint>

#include "platform/posix/embedded_signature/signature_blocks.h"

namespace platform::sigblocks {
namespace {

constexpr std::uint16_t kPe32 = 0x10b;
constexpr std::uint16_t kPe32Plus = 0x20b;
constexpr std::size_t kCheckSumField = 64;  // within the optional header, for both kinds
constexpr std::uint32_t kCertificateDirectory = 4;
constexpr std::uint16_t kPkcsSignedData = 2;

// Reads little-endian numbers; a read past the end leaves ok false and yields 0.
struct Reader {
  std::string_view bytes;
  bool ok = true;

  // The check is written as a subtraction so that a huge offset cannot wrap offset + size around.
  // Bytes are put together from the highest address down, so the bytes 02 01 read as u16 give
  // 0x0102.
  std::uint64_t number(std::uint64_t offset, int size) {
    if (offset > bytes.size() || bytes.size() - offset < static_cast<std::uint64_t>(size)) {
      ok = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
  }
  std::uint16_t u16(std::uint64_t offset) { return static_cast<std::uint16_t>(number(offset, 2)); }
  std::uint32_t u32(std::uint64_t offset) { return static_cast<std::uint32_t>(number(offset, 4)); }
};

// A malformed result carries no ranges, so callers never hash or parse anything from it.
PeSignature Malformed() { return {PeResult::Malformed, {}, {}}; }

}  // namespace

PeSignature ParsePeSignature(std::string_view file) {
  // A file without the MZ stub keeps the default NotPe result, and the caller then looks for other
  // kinds of signature.
  if (file.size() < 2 || file[0] != 'M' || file[1] != 'Z') return {};
  Reader r{file};
  // The PE header's offset is stored at 0x3C. A file that starts with MZ but is shorter than 0x40
  // bytes fails this read and is reported as Malformed, not as NotPe.
  const std::uint64_t pe = r.u32(0x3C);
  if (!r.ok || r.u32(pe) != 0x00004550) return Malformed();  // "PE\0\0"
  const std::uint64_t optionalSize = r.u16(pe + 20);
  // The optional header starts after the four-byte signature and the 20-byte file header. Its
  // declared size is read from pe + 20.
  const std::uint64_t optional = pe + 24;
  const std::uint16_t magic = r.u16(optional);
  if (!r.ok || (magic != kPe32 && magic != kPe32Plus)) return Malformed();
  // The directory count sits 92 bytes into a PE32 optional header and 108 bytes into PE32+. The
  // directories array follows it.
  const std::uint64_t countField = optional + (magic == kPe32 ? 92 : 108);
  const std::uint64_t directories = countField + 4;
  const std::uint64_t directoryCount = r.u32(countField);
  // The header must hold what it claims to hold, and lie inside the file.
  if (!r.ok || countField + 4 > optional + optionalSize || optional + optionalSize > file.size())
    return Malformed();
  const std::uint64_t entry = directories + 8 * kCertificateDirectory;
  // Directories are indexed from zero, so the certificate entry (index 4) exists only when the
  // count is at least 5 and the entry fits inside the declared optional header.
  if (directoryCount <= kCertificateDirectory || entry + 8 > optional + optionalSize)
    return {PeResult::Unsigned, {}, {}};

  const std::uint64_t tableOffset = r.u32(entry);
  const std::uint64_t tableSize = r.u32(entry + 4);
  if (tableOffset == 0 && tableSize == 0) return {PeResult::Unsigned, {}, {}};
  // The table follows the headers and ends inside the file (32-bit fields: no overflow in 64 bits).
  if (tableSize < 8 || tableOffset < entry + 8 || tableOffset + tableSize > file.size()) return Malformed();
  const std::uint64_t entryLength = r.u32(tableOffset);
  const std::uint16_t revision = r.u16(tableOffset + 4);
  const std::uint16_t type = r.u16(tableOffset + 6);
  // The 8-byte entry header holds a length, a revision and a type. The entry must hold more than
  // that header, fit in the table and carry signed data. Only the two revision values listed here
  // are accepted.
  if (entryLength <= 8 || entryLength > tableSize || (revision != 0x0100 && revision != 0x0200) ||
      type != kPkcsSignedData)
    return Malformed();

  const std::uint64_t checkSum = optional + kCheckSumField;
  // The PKCS#7 blob starts after the 8-byte header. For example, a table at 0x5000 with
  // entryLength 0x400 gives pkcs7 {0x5008, 0x3F8}.
  PeSignature signed_{PeResult::Signed, {}, {tableOffset + 8, entryLength - 8}};
  // Worked example for a PE32+ file of 0x6000 bytes with pe = 0x80 and a table at 0x5000 of size
  // 0x1000. Then checkSum is 0xD8 and entry is 0x128, giving the ranges {0,0xD8}, {0xDC,0x4C},
  // {0x130,0x4ED0} and {0x6000,0}.
  signed_.hashed = {{0, checkSum},
                    {checkSum + 4, entry - checkSum - 4},
                    {entry + 8, tableOffset - entry - 8},
                    {tableOffset + tableSize, file.size() - tableOffset - tableSize}};
  return signed_;
}

}  // namespace platform::sigblocks

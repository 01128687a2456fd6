// The signature stand-in: verdicts in WinTrust's values for signed, unsigned, tampered and
// untrusted files, and signature blocks that claim more than the file holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/embedded_signature.h"
#include "platform/posix/embedded_signature/signature_blocks.h"
#include "support/settings_override.h"
#include "support/signed_samples.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace trust = platform::trust;
using platform::sigblocks::AppendedResult;
using platform::sigblocks::PeResult;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  // Truncates first, so a shorter damaged copy leaves no old bytes behind.
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes little-endian, with the highest byte shifted most: bytes 10 02 00 00 give
// 0x0210.
std::uint32_t U32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
  // Writes little-endian, the byte order of the PE fields patched below.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}

void PutBigU32(std::string& b, std::size_t at, std::uint32_t v) {
  // Writes big-endian, the order the appended information block keeps its size in.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * (3 - i)) & 0xFF);
}

// Offsets in the sample image: PE header at 0x40, optional header (PE32) at 0x58.
constexpr std::size_t kLfanew = 0x3C, kOptionalSize = 0x40 + 20, kRvaCount = 0x58 + 92, kCertEntry = 0x58 + 128;
// Appended layout from the end: marker (28), information block (12), the last 4 of which hold the size.
constexpr std::size_t kAppendedSizeFromEnd = 28 + 4;

// Each test gets a new temporary settings folder whose trusted_roots names the samples' root.pem.
// The samples are shared by all tests, and an empty folder path means they could not be made.
class EmbeddedSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp stops the test before its body runs.
    ASSERT_FALSE(samples.dir().empty()) << samples.error();
    settings.set("platform", "trusted_roots", (samples / "root.pem").string());
  }
  // Verifies a file from the shared sample folder and returns the verdict unchanged.
  trust::Verdict Verify(const std::string& name) { return platform::VerifyFileSignature(samples / name); }

  const qmtest::SignedSamples& samples = qmtest::SignedSamples::Get();
  // dir is declared before settings, so it is built first; settings needs dir.path() while it is
  // being built.
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings{dir.path()};
};

void ExpectVerdict(const trust::Verdict& got, std::uint32_t status, std::uint32_t lastError, const std::string& what) {
  // Values are printed in hex on failure so they can be compared with the trust constants.
  EXPECT_EQ(got.status, status) << what << std::hex << " status 0x" << got.status;
  EXPECT_EQ(got.lastError, lastError) << what << std::hex << " last error 0x" << got.lastError;
}

// Most files get the same value in status and lastError. A file that cannot be opened gets
// kNoSignature as status and its reason only in lastError, so status alone does not separate a
// missing file from an unsigned one.
TEST_F(EmbeddedSignature, SampleFilesGetWinTrustsVerdicts) {
  const struct {
    const char* file;
    std::uint32_t status;
    std::uint32_t lastError;
  } cases[] = {
      {"signed.exe", trust::kVerified, trust::kVerified},
      {"signed.bin", trust::kVerified, trust::kVerified},
      {"plain.exe", trust::kNoSignature, trust::kNoSignature},
      {"plain.bin", trust::kNoSignature, trust::kNoSignature},
      {"tampered.exe", trust::kBadDigest, trust::kBadDigest},
      {"tampered.bin", trust::kBadDigest, trust::kBadDigest},
      {"untrusted.exe", trust::kUntrustedRoot, trust::kUntrustedRoot},
      {"untrusted.bin", trust::kUntrustedRoot, trust::kUntrustedRoot},
      {"missing.exe", trust::kNoSignature, trust::kFileNotFound},
      {".", trust::kNoSignature, trust::kAccessDenied},
  };
  for (const auto& c : cases) ExpectVerdict(Verify(c.file), c.status, c.lastError, c.file);
}

TEST_F(EmbeddedSignature, ExtraRootsComeFromTheOverride) {
  // With no extra roots, even the good samples are untrusted, so no other root anchors them.
  settings.set("platform", "trusted_roots", "");
  ExpectVerdict(Verify("signed.exe"), trust::kUntrustedRoot, trust::kUntrustedRoot, "no extra root");
  ExpectVerdict(Verify("signed.bin"), trust::kUntrustedRoot, trust::kUntrustedRoot, "no extra root");
  // A roots file that cannot be read counts as no roots, not as a separate error.
  settings.set("platform", "trusted_roots", (dir.path() / "absent.pem").string());
  ExpectVerdict(Verify("signed.exe"), trust::kUntrustedRoot, trust::kUntrustedRoot, "unreadable roots file");
  // A root the roots file marks as rejected distrusts what it signed.
  settings.set("platform", "trusted_roots", (samples / "distrusted-root.pem").string());
  ExpectVerdict(Verify("signed.exe"), trust::kExplicitDistrust, trust::kExplicitDistrust, "rejected root");
  ExpectVerdict(Verify("signed.bin"), trust::kExplicitDistrust, trust::kExplicitDistrust, "rejected root");
  // The signer's own certificate is no root: only a certificate authority anchors a chain.
  settings.set("platform", "trusted_roots", (samples / "other-signer.pem").string());
  ExpectVerdict(Verify("untrusted.exe"), trust::kUntrustedRoot, trust::kUntrustedRoot, "leaf as root");
}

// DER object identifiers: SHA-256, and one of the same length that names no digest. The first
// SHA-256 in a signature is its list of digest algorithms.
const std::string kSha256Oid("\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01", 11);
// It differs from the SHA-256 identifier only in its last byte and has the same length, so
// replacing one with the other changes no DER length and no table size.
const std::string kUnknownDigestOid("\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x7f", 11);

// Fails the test if the pattern is absent, and replaces only its first occurrence.
void ReplaceFirst(std::string& b, const std::string& from, const std::string& to) {
  const std::size_t at = b.find(from);
  ASSERT_NE(at, std::string::npos);
  b.replace(at, from.size(), to);
}

// DER header at `at`: {content length, header size}.
std::pair<std::size_t, std::size_t> DerHeader(const std::string& b, std::size_t at) {
  // Short form keeps the length in the second byte. Long form gives the count of length bytes that
  // follow: 30 82 01 F4 means 0x82, so two length bytes, length 0x01F4 = 500 and header size 4.
  const auto first = static_cast<unsigned char>(b[at + 1]);
  if (first < 0x80) return {first, 2};
  std::size_t length = 0;
  for (std::size_t i = 0; i < (first & 0x7Fu); ++i) length = length << 8 | static_cast<unsigned char>(b[at + 2 + i]);
  return {length, 2 + (first & 0x7Fu)};
}

// Grows the length of the DER element at `at` by `grow`, keeping its header size.
void GrowDer(std::string& b, std::size_t at, std::size_t grow) {
  // Keeping the header size means nothing after the header moves, so the offsets of enclosing and
  // later elements stay valid.
  const auto [length, header] = DerHeader(b, at);
  const std::size_t grown = length + grow;
  if (header == 2) {
    // A short-form length must stay below 0x80, or it would need the long form and a larger
    // header.
    ASSERT_LT(grown, 0x80u);
    b[at + 1] = static_cast<char>(grown);
    return;
  }
  // Rewrites the length bytes big-endian, last byte lowest: header size 4 and length 515 give 02
  // 03.
  for (std::size_t i = 0; i < header - 2; ++i) b[at + header - 1 - i] = static_cast<char>(grown >> (8 * i) & 0xFF);
}

// A second algorithm (SHA-384) in the signed data's list of digest algorithms; the enclosing
// lengths, the certificate entry (padded to 8 bytes) and the table grown to match.
void AddDigestAlgorithm(std::string& b) {
  const std::string sha384("\x30\x0d\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x02\x05\x00", 15);
  // The directory entry gives the certificate table's file offset, and the table starts with an
  // 8-byte header before the PKCS#7 data.
  const std::size_t table = U32(b, kCertEntry);
  const std::size_t contentInfo = table + 8;
  // The content type identifier skipped here is 11 bytes long, like the identifiers above.
  const std::size_t explicitTag = contentInfo + DerHeader(b, contentInfo).second + 11;  // after the OID
  const std::size_t signedData = explicitTag + DerHeader(b, explicitTag).second;
  const std::size_t version = signedData + DerHeader(b, signedData).second;
  // The set of digest algorithms comes right after the version integer, so the integer's header
  // and content are skipped.
  const std::size_t set = version + DerHeader(b, version).first + DerHeader(b, version).second;
  ASSERT_EQ(b[set], '\x31');
  // The new algorithm goes at the end of the set's content.
  b.insert(set + DerHeader(b, set).first + DerHeader(b, set).second, sha384);
  // Each enclosing element grows by the inserted length. The headers keep their size, so the order
  // of these updates does not matter.
  for (std::size_t at : {set, signedData, explicitTag, contentInfo}) GrowDer(b, at, sha384.size());
  const auto [length, header] = DerHeader(b, contentInfo);
  // Cuts the file to the end of the grown signature, which drops the old padding. The table must
  // therefore be the last thing in the file.
  b.resize(contentInfo + length + header);
  // Pads to a multiple of 8, as the entry needs: a size of 1237 gets (8 - 5) % 8 = 3 bytes and
  // becomes 1240, and a size already aligned gets none.
  b.append((8 - (b.size() - table) % 8) % 8, '\0');
  // The entry's own length at the table start and the size in the directory entry must both match
  // the new table.
  PutU32(b, table, static_cast<std::uint32_t>(b.size() - table));
  PutU32(b, kCertEntry + 4, static_cast<std::uint32_t>(b.size() - table));
}

struct Damage {
  const char* name;
  const char* base;
  std::function<void(std::string&)> change;
  std::uint32_t status;
  std::uint32_t lastError;
};

TEST_F(EmbeddedSignature, DamagedSignatureBlocksAreCheckedAgainstTheFile) {
  // Sizes or offsets that no longer fit the file give kBadExeFormat for PE images and kFileError
  // for appended blocks. Sizes that fit around malformed content give kBadEncoding. A readable
  // signature over bytes that no longer match, or one naming an unknown digest, gives kBadDigest
  // in both fields. Too few data directories, or a marker missing its last byte, make the file
  // count as unsigned.
  const Damage cases[] = {
      {"truncated PE signature", "signed.exe", [](std::string& b) { b.resize(b.size() - 100); },
       trust::kNoSignature, trust::kBadExeFormat},
      {"certificate table larger than the file", "signed.exe",
       [](std::string& b) { PutU32(b, kCertEntry + 4, 0xFFFFFFF0); }, trust::kNoSignature, trust::kBadExeFormat},
      {"certificate table offset past the end", "signed.exe",
       [](std::string& b) { PutU32(b, kCertEntry, 0xFFFFFFF8); }, trust::kNoSignature, trust::kBadExeFormat},
      {"certificate table inside the headers", "signed.exe", [](std::string& b) { PutU32(b, kCertEntry, 0x10); },
       trust::kNoSignature, trust::kBadExeFormat},
      {"entry longer than its table", "signed.exe",
       [](std::string& b) { PutU32(b, U32(b, kCertEntry), U32(b, kCertEntry + 4) + 8); }, trust::kNoSignature,
       trust::kBadExeFormat},
      {"PE header offset past the end", "signed.exe", [](std::string& b) { PutU32(b, kLfanew, 0xFFFFFFFC); },
       trust::kNoSignature, trust::kBadExeFormat},
      {"optional header past the end", "signed.exe",
       [](std::string& b) { b[kOptionalSize] = '\xFF'; b[kOptionalSize + 1] = '\xFF'; }, trust::kNoSignature,
       trust::kBadExeFormat},
      {"no certificate directory", "signed.exe", [](std::string& b) { PutU32(b, kRvaCount, 4); },
       trust::kNoSignature, trust::kNoSignature},
      {"signature cut short, sizes made to fit", "signed.exe",
       [](std::string& b) {
         // The directory size, the entry length and the file all shrink by the same 104 bytes.
         // Every size still agrees, and only the signature's content is cut.
         const std::size_t table = U32(b, kCertEntry);
         PutU32(b, kCertEntry + 4, U32(b, kCertEntry + 4) - 104);
         PutU32(b, table, U32(b, table) - 104);
         b.resize(b.size() - 104);
       },
       trust::kNoSignature, trust::kBadEncoding},
      {"bytes hidden in the entry's padding", "signed.exe",
       [](std::string& b) {
         // Both sizes grow by 8 and 8 bytes are appended, so the sizes still agree and the
         // alignment holds, but the entry now carries bytes after its DER content.
         const std::uint32_t size = U32(b, kCertEntry + 4);
         PutU32(b, kCertEntry + 4, size + 8);
         // The inner read takes the entry's own length from the start of the table.
         PutU32(b, U32(b, kCertEntry), U32(b, U32(b, kCertEntry)) + 8);
         b += std::string("\x01hidden", 8);
       },
       trust::kNoSignature, trust::kBadEncoding},
      {"unknown digest algorithm in the signed data", "signed.exe",
       [](std::string& b) { ReplaceFirst(b, kSha256Oid, kUnknownDigestOid); }, trust::kBadDigest, trust::kBadDigest},
      {"two digest algorithms in the signed data", "signed.exe", AddDigestAlgorithm, trust::kNoSignature,
       trust::kBadEncoding},
      {"unknown digest algorithm in the appended signed data", "signed.bin",
       [](std::string& b) { ReplaceFirst(b, kSha256Oid, kUnknownDigestOid); }, trust::kBadDigest, trust::kBadDigest},
      {"data appended after the signature", "signed.exe", [](std::string& b) { b += "appended"; },
       trust::kBadDigest, trust::kBadDigest},
      {"appended block larger than the file", "signed.bin",
       [](std::string& b) { PutBigU32(b, b.size() - kAppendedSizeFromEnd, 0xFFFFFFF0); }, trust::kNoSignature,
       trust::kFileError},
      {"appended block of size zero", "signed.bin",
       [](std::string& b) { PutBigU32(b, b.size() - kAppendedSizeFromEnd, 0); }, trust::kNoSignature,
       trust::kFileError},
      {"appended block shorter than it says", "signed.bin",
       [](std::string& b) {
         // The last 40 bytes are the 12-byte information block followed by the 28-byte marker, and
         // the block's size sits in its last four bytes, stored big-endian.
         const std::size_t info = b.size() - 40;
         const std::uint32_t size = U32(b, info + 8);
         // U32 reads little-endian, so the bytes are swapped back. A stored 00 00 01 00 reads as
         // 0x00010000 and swaps to 256.
         const std::uint32_t be = (size >> 24) | ((size >> 8) & 0xFF00) | ((size << 8) & 0xFF0000) | (size << 24);
         // The block starts be bytes before the information block, so the 16 bytes go from its
         // middle.
         b.erase(info - be + be / 2, 16);  // the length stays; the block loses bytes
       },
       trust::kNoSignature, trust::kBadEncoding},
      {"appended key-id layout", "signed.bin", [](std::string& b) { b[b.size() - 40 + 2] = 1; },
       trust::kNoSignature, trust::kFileError},
      {"marker alone", "signed.bin", [](std::string& b) { b = b.substr(b.size() - 28); }, trust::kNoSignature,
       trust::kFileError},
      {"marker cut off", "signed.bin", [](std::string& b) { b.pop_back(); }, trust::kNoSignature,
       trust::kNoSignature},
  };
  // Each case starts from a fresh read of its sample, so changes never add up, and every case
  // overwrites the same file.
  for (const Damage& c : cases) {
    std::string bytes = ReadAll(samples / c.base);
    c.change(bytes);
    const fs::path file = dir.path() / "damaged";
    WriteAll(file, bytes);
    ExpectVerdict(platform::VerifyFileSignature(file), c.status, c.lastError, c.name);
  }
}

// The hashed ranges must cover the whole image except the 4-byte checksum, the 8-byte certificate
// directory entry and the table itself. Bytes after the table are therefore hashed.
TEST(SignatureBlocks, RangesCoverTheImageButChecksumEntryAndTable) {
  const qmtest::SignedSamples& samples = qmtest::SignedSamples::Get();
  ASSERT_FALSE(samples.dir().empty()) << samples.error();
  const std::string bytes = ReadAll(samples / "signed.exe");
  const platform::sigblocks::PeSignature pe = platform::sigblocks::ParsePeSignature(bytes);
  ASSERT_EQ(pe.result, PeResult::Signed);
  const std::size_t table = U32(bytes, kCertEntry), tableSize = U32(bytes, kCertEntry + 4);
  std::size_t covered = 0;
  for (const auto& r : pe.hashed) covered += r.size;
  EXPECT_EQ(covered, bytes.size() - 4 - 8 - tableSize);
  // The first range stops at the checksum, 64 bytes into the optional header that starts at 0x58.
  EXPECT_EQ(pe.hashed[0].size, 0x58u + 64);
  EXPECT_EQ(pe.hashed[2].offset, kCertEntry + 8);
  // The third range runs from just after the certificate entry up to the table, so the second
  // range lies between the checksum and that entry.
  EXPECT_EQ(pe.hashed[2].offset + pe.hashed[2].size, table);
  // The PKCS#7 data starts after the 8-byte header of the table's entry.
  EXPECT_EQ(pe.pkcs7.offset, table + 8);

  EXPECT_EQ(platform::sigblocks::ParsePeSignature("").result, PeResult::NotPe);
  // A two-byte start counts as a PE image that is too short, not as a file that is not a PE.
  EXPECT_EQ(platform::sigblocks::ParsePeSignature("MZ").result, PeResult::Malformed);
  // Without its trailing newline the 27 characters are not the full 28-byte marker, so no
  // signature is found.
  EXPECT_EQ(platform::sigblocks::ParseAppendedSignature("~Module signature appended~").result, AppendedResult::Absent);
  // A signature that covers nothing is still a signature: its verification decides.
  std::string empty = std::string("\x30\x00", 2) + std::string("\0\0\x02\0\0\0\0\0\0\0\0\x02", 12) +
                      "~Module signature appended~\n";
  const auto appended = platform::sigblocks::ParseAppendedSignature(empty);
  EXPECT_EQ(appended.result, AppendedResult::Found);
  EXPECT_EQ(appended.content.size, 0u);
  // The signature is the two bytes placed first, and no content comes before them.
  EXPECT_EQ(appended.cms.size, 2u);
}

}  // namespace

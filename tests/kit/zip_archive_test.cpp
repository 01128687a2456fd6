/*
 * Checks that the archive reader finds entries whatever their case, slash style or leading slash,
 * and that it reads stored and deflated data alike. It must keep its own copy of the bytes and
 * refuse input that is no archive. An entry must not be readable when its size fields disagree
 * with its data or when it inflates past kMaxEntrySize. Each failed read must leave the out string
 * empty.
 */
#include <gtest/gtest.h>

#include "kit/zip_archive.h"
#include "zip_fixture.h"

namespace {

TEST(ZipArchive, ReadsStoredAndDeflatedEntriesByAnyCaseAndSeparator) {
  // The length of 6 keeps the embedded NUL, so stored data with NUL, 0xff and CR LF must come back
  // byte for byte.
  const std::string binary("a\0b\xff\r\n", 6);
  const std::string big(200000, 'x');
  // The first entry is stored and the second deflated, so both read paths are covered.
  const std::string bytes = kittest::MakeZip({{"skin/anima/1.png", binary, true}, {"language/Big.xml", big, false}});
  ASSERT_FALSE(bytes.empty());
  auto zip = CZipArchive::OpenFromMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(zip);

  struct Case {
    const char* name;
    const std::string* expected;
  };
  // Upper case, backslashes and a leading slash must all find the same entry.
  const Case cases[] = {{"skin/anima/1.png", &binary},
                        {"SKIN/Anima/1.PNG", &binary},
                        {"skin\\anima\\1.png", &binary},
                        {"language/big.xml", &big},
                        {"/language/Big.xml", &big}};
  for (const auto& c : cases) {
    std::string content;
    EXPECT_TRUE(zip->ReadEntry(c.name, content)) << c.name;
    EXPECT_EQ(content, *c.expected) << c.name;
  }
  // "stale" shows that a failed read clears the out string rather than leaving it as it was.
  std::string content = "stale";
  EXPECT_FALSE(zip->ReadEntry("skin/anima/2.png", content));
  EXPECT_TRUE(content.empty());
  EXPECT_FALSE(zip->HasEntry(""));
}

TEST(ZipArchive, RejectsBytesThatAreNoArchive) {
  const std::string junk = "PK\x03\x04 but nothing after it";
  // A local header signature with nothing valid after it, then a null pointer with size zero.
  EXPECT_FALSE(CZipArchive::OpenFromMemory(junk.data(), junk.size()));
  EXPECT_FALSE(CZipArchive::OpenFromMemory(nullptr, 0));
}

TEST(ZipArchive, KeepsItsOwnCopyOfTheBytes) {
  std::string bytes = kittest::MakeZip({{"a.xml", "<Window/>"}});
  auto zip = CZipArchive::OpenFromMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(zip);
  // Overwriting the source buffer after opening must not change what the archive reads.
  bytes.assign(bytes.size(), '\0');
  std::string content;
  EXPECT_TRUE(zip->ReadEntry("a.xml", content));
  EXPECT_EQ(content, "<Window/>");
}

// Sizes in an archive are claims: an entry is read as far as its bytes go and no further, so a
// package cannot make the reader reserve or inflate more than it really holds.
TEST(ZipArchive, AnEntryLyingAboutItsSizeIsUnreadable) {
  // Claims far above the data and one below the 9 real bytes must both fail. Only the claim of
  // exactly 9 reads.
  const std::uint64_t claims[] = {0x7fffffffffffffffULL, 1ULL << 40, 3ULL << 30, 4};
  for (std::uint64_t claim : claims) {
    SCOPED_TRACE(claim);
    const std::string bytes = kittest::MakeZipClaimingSize("configure/configure.xml", "<Window/>", claim);
    auto zip = CZipArchive::OpenFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(zip);
    std::string content = "stale";
    EXPECT_FALSE(zip->ReadEntry("configure/configure.xml", content));
    EXPECT_TRUE(content.empty());
  }
  // The same archive telling the truth reads.
  const std::string honest = kittest::MakeZipClaimingSize("a.xml", "<Window/>", 9);
  auto zip = CZipArchive::OpenFromMemory(honest.data(), honest.size());
  ASSERT_TRUE(zip);
  std::string content;
  EXPECT_TRUE(zip->ReadEntry("a.xml", content));
  EXPECT_EQ(content, "<Window/>");
}

TEST(ZipArchive, AnEntryInflatingPastTheCapIsUnreadable) {
  // Exactly kMaxEntrySize bytes must read, and one byte more must not.
  const std::string atCap(CZipArchive::kMaxEntrySize, 'z');
  const std::string pastCap(CZipArchive::kMaxEntrySize + 1, 'z');
  const std::string bytes = kittest::MakeZip({{"fits.png", atCap}, {"bomb.png", pastCap}});
  ASSERT_FALSE(bytes.empty());
  // Runs of one repeated byte deflate to a few kilobytes, so the archive stays small while the
  // second entry inflates past the cap.
  ASSERT_LT(bytes.size(), 1u << 20) << "both deflate to almost nothing";
  auto zip = CZipArchive::OpenFromMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(zip);
  std::string content;
  EXPECT_TRUE(zip->ReadEntry("fits.png", content));
  EXPECT_EQ(content.size(), atCap.size());
  EXPECT_FALSE(zip->ReadEntry("bomb.png", content));
  EXPECT_TRUE(content.empty());
}

}  // namespace

/*
 * Checks CDownLoadImpl::checkMD5 and FileMd5Hex on small, empty, missing and multi-MiB files.
 * checkMD5 digests the package and returns 1 only when the lower-case hex digest equals one of the
 * two expected strings exactly. It logs the digest together with the result and, when given a
 * version, writes a version###digest marker beside the package.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "download/download_impl.h"
#include "download/file_md5.h"
#include "download_test_helpers.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kAbc = L"900150983cd24fb0d6963f7d28e17f72";  // "abc"
constexpr const wchar_t* kEmpty = L"d41d8cd98f00b204e9800998ecf8427e";

std::wstring Wide(const fs::path& p) { return FuntionImpl::AnsiToWide(p.string()); }

// Upper case, a leading space or an empty string never match, while a wrong first digest still
// passes when the second one matches.
TEST(Md5Check, ComparesTheLowerCaseDigestWithEitherExpectedOneExactly) {
  qmtest::TempDir dir;
  const fs::path pkg = dir.path() / "pkg.exe";
  dltest::WriteFile(pkg, "abc");
  struct Case {
    std::wstring md5, extra;
    int result;
  } cases[] = {
      {kAbc, L"", 1},
      {L"900150983CD24FB0D6963F7D28E17F72", L"", 0},
      {L"ffffffffffffffffffffffffffffffff", kAbc, 1},
      {L"", L"", 0},
      {L" 900150983cd24fb0d6963f7d28e17f72", L"", 0},
  };
  for (const Case& c : cases) {
    dltest::LogLines log;
    EXPECT_EQ(CDownLoadImpl::checkMD5(Wide(pkg), c.md5, c.extra, L""), c.result);
    EXPECT_TRUE(log.contains(" MD5 of file " + pkg.string() + " is 900150983cd24fb0d6963f7d28e17f72, result " +
                             std::to_string(c.result)));
  }
  EXPECT_FALSE(fs::exists(pkg.string() + ".db"));  // no version, no marker
}

TEST(Md5Check, EmptyMissingAndMultiBlockFiles) {
  qmtest::TempDir dir;
  const fs::path empty = dir.path() / "empty.exe";
  dltest::WriteFile(empty, "");
  EXPECT_EQ(CDownLoadImpl::checkMD5(Wide(empty), kEmpty, L"", L""), 1);
  // A missing package digests as empty input: it never matches a real digest.
  EXPECT_EQ(CDownLoadImpl::checkMD5(Wide(dir.path() / "missing.exe"), kAbc, L"", L""), 0);
  EXPECT_EQ(CDownLoadImpl::checkMD5(Wide(dir.path() / "missing.exe"), kEmpty, L"", L""), 1);

  // Two MiB plus 777 bytes, so the digest must cover more than one MiB of data and an uneven tail;
  // the expected value comes from the in-memory MD5 of the same bytes.
  const std::string big = dltest::PatternBytes(2 * 1048576 + 777);
  const fs::path pkg = dir.path() / "big.exe";
  dltest::WriteFile(pkg, big);
  EXPECT_EQ(CDownLoadImpl::checkMD5(Wide(pkg), FuntionImpl::AnsiToWide(dltest::Md5Of(big)), L"", L""), 1);
}

TEST(Md5Check, AFileThatCannotBeReadHasNoDigest) {
  qmtest::TempDir dir;
  std::string hex;
  EXPECT_FALSE(FileMd5Hex(dir.path().string(), hex));  // a folder opens but does not read
  // Unlike checkMD5, FileMd5Hex reports a missing file as a failure instead of digesting it as
  // empty input.
  EXPECT_FALSE(FileMd5Hex((dir.path() / "missing").string(), hex));
  dltest::WriteFile(dir.path() / "abc", "abc");
  EXPECT_TRUE(FileMd5Hex((dir.path() / "abc").string(), hex));
  EXPECT_EQ(hex, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Check, MarkerHoldsTheLastVersionAndDigest) {
  qmtest::TempDir dir;
  const fs::path pkg = dir.path() / "pkg.exe";
  dltest::WriteFile(pkg, "abc");
  // Called with an empty expected digest, so the result is 0, yet the marker is still written.
  CDownLoadImpl::checkMD5(Wide(pkg), L"", L"", L"10.20.30.40");
  EXPECT_EQ(dltest::ReadFile(pkg.string() + ".db"), "10.20.30.40###900150983cd24fb0d6963f7d28e17f72");
  // A second call replaces the whole marker rather than appending to it.
  CDownLoadImpl::checkMD5(Wide(pkg), kAbc, L"", L"2.0");
  EXPECT_EQ(dltest::ReadFile(pkg.string() + ".db"), "2.0###900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace

// The platform layer as both implementations must behave; runs on Linux and under Wine.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "platform/md5.h"
#include "platform/named_mutex.h"
#include "platform/random_access_file.h"
#include "platform/resource.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Hex(const platform::Md5Digest& d) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  // Each byte gives two lowercase digits, high nibble first: the byte 0xd4 becomes "d4".
  for (unsigned char b : d) s += {kDigits[b >> 4], kDigits[b & 15]};
  return s;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Binary mode and a stream-buffer iterator take every byte, zeros and line ends included,
  // unchanged.
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PlatformMd5, KnownDigestsWholeAndInPieces) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input.size());
    const auto whole = platform::Md5Of(input);
    ASSERT_TRUE(whole);
    EXPECT_EQ(Hex(*whole), expected);
    platform::Md5 pieces;
    ASSERT_TRUE(pieces.valid());
    // The 4099-byte pieces do not line up with MD5's 64-byte blocks, so updates must carry partial
    // blocks across calls. The million-byte case makes 243 full pieces and a last one of 3943
    // bytes; the empty case makes no update call at all.
    for (std::size_t at = 0; at < input.size(); at += 4099) pieces.update(input.data() + at, std::min<std::size_t>(4099, input.size() - at));
    const auto joined = pieces.finish();
    ASSERT_TRUE(joined);
    EXPECT_EQ(Hex(*joined), expected);
    // A second finish on the same object must return nothing rather than a digest.
    EXPECT_FALSE(pieces.finish()) << "a finished digest takes no more";
  }
}

// UTF-16 on Windows, UTF-32 elsewhere: the same text, a different number of units.
TEST(PlatformText, WideTextIsTheSystemsOwnForm) {
  const std::string utf8 = "\xF0\x9F\x98\x80 \xE4\xB8\xAD";  // U+1F600, space, U+4E2D
  const std::wstring wide = platform::Utf8ToWide(utf8);
#ifdef _WIN32
  // On Windows the character above U+FFFF becomes the surrogate pair D83D DE00, so the wide string
  // has four units there and three elsewhere.
  EXPECT_EQ(wide, std::wstring(L"\xD83D\xDE00 \x4E2D"));
#else
  EXPECT_EQ(wide, std::wstring(L"\U0001F600 \x4E2D"));
#endif
  // Converting back must give the original UTF-8 bytes on either system.
  EXPECT_EQ(platform::WideToUtf8(wide), utf8);
}

// The ANSI page is whatever the system runs with; each page gives its own bytes for the same text.
TEST(PlatformText, AnsiBytesFollowTheCodePage) {
  const std::wstring chinese = L"\x4E2D\x6587";  // "Chinese" in Chinese
  const std::string page = platform::AnsiCodePageName();
  const std::string bytes = platform::WideToAnsi(chinese);
  RecordProperty("code_page", page);  // the Wine run under a Chinese locale checks it was 936
  if (page == "UTF-8") {
    EXPECT_EQ(bytes, "\xE4\xB8\xAD\xE6\x96\x87");
  } else if (page == "CP936" || page == "GBK" || page == "GB2312" || page == "GB18030") {
    EXPECT_EQ(bytes, "\xD6\xD0\xCE\xC4");
  } else if (page == "CP1252") {
    EXPECT_EQ(bytes, "??");  // a page without the characters degrades them
  } else {
    // GTEST_SKIP returns from the test, so the ASCII check below runs only for the pages listed
    // above.
    GTEST_SKIP() << "no expectation for code page " << page;
  }
  EXPECT_EQ(platform::AnsiToWide("plain ascii"), L"plain ascii");
}

TEST(PlatformResource, TheSkinIsResource138OfTypeZipres) {
  // The resource must start with the four bytes "PK\x03\x04" that begin a zip file. Another id or
  // another type finds nothing and gives size 0.
  const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
  ASSERT_GT(skin.size, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(skin.data), 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(platform::FindResource("ZIPRES", 139).size, 0u);
  EXPECT_EQ(platform::FindResource("OTHER", 138).size, 0u);
}

TEST(PlatformSystemInfo, ProgramPathAndVersion) {
  EXPECT_EQ(platform::ProgramFileVersion(), "2.5.0.0");
  const fs::path self = platform::ProgramPath();
  EXPECT_TRUE(self.is_absolute()) << self;
  // The stem is the test program's own name, so this test only passes when run from the
  // test_platform binary.
  EXPECT_EQ(self.stem(), "test_platform");
  EXPECT_TRUE(fs::is_directory(platform::TempFolder())) << platform::TempFolder();
  EXPECT_GE(platform::ProcessorCount(), 1u);
}

TEST(PlatformFile, WritesAtOffsetsFromManyThreadsAndResizes) {
  qmtest::TempDir dir;
  const fs::path path = dir.path() / "segments.bin";
  platform::RandomAccessFile file;
  ASSERT_TRUE(file.openReadWrite(path.string()));
  const std::size_t piece = 65536;
  // The file is sized to 8 × 65536 = 524288 bytes before any write, so each thread writes inside
  // the file.
  ASSERT_TRUE(file.resize(8 * piece));
  std::vector<std::thread> writers;
  for (int t = 7; t >= 0; --t)  // the last piece first: no writer depends on an earlier one
    writers.emplace_back([&, t] {
      const std::string bytes(piece, static_cast<char>('a' + t));
      // Each thread fills its own 64 KiB range with its own letter, 'a' for piece 0 up to 'h' for
      // piece 7, through one shared file object.
      EXPECT_EQ(file.writeAt(static_cast<std::int64_t>(t) * piece, bytes.data(), bytes.size()),
                static_cast<std::int64_t>(piece));
    });
  for (auto& w : writers) w.join();
  EXPECT_TRUE(file.sync());
  EXPECT_EQ(file.size(), static_cast<std::int64_t>(8 * piece));
  // 3 × 65536 + 1 = 196609 bytes keeps pieces a, b and c and the first byte of d.
  ASSERT_TRUE(file.resize(3 * piece + 1));  // shrink inside a piece
  // The write at 327680 makes the file 327681 bytes, which is 5 × 65536 + 1. Everything from byte
  // 196609 up to the 'z' reads back as zero.
  EXPECT_EQ(file.writeAt(5 * piece, "z", 1), 1);  // past the end: a hole of zeros before it
  ASSERT_TRUE(file.close());

  const std::string content = ReadAll(path);
  ASSERT_EQ(content.size(), 5 * piece + 1);
  // Byte 7 of each of the first three pieces must still hold that piece's letter.
  for (std::size_t t = 0; t < 3; ++t) EXPECT_EQ(content[t * piece + 7], static_cast<char>('a' + t));
  EXPECT_EQ(content[3 * piece], 'd');
  EXPECT_EQ(content[3 * piece + 1], '\0');
  EXPECT_EQ(content.back(), 'z');

  platform::RandomAccessFile again;
  ASSERT_TRUE(again.create(path.string()));  // create truncates
  EXPECT_EQ(again.size(), 0);
  // The open fails because the folder does not exist. After that failed open the object is
  // expected to be unusable, so writeAt gives -1 even though create had succeeded on it.
  EXPECT_FALSE(again.openReadWrite((dir.path() / "no" / "such" / "folder").string()));
  EXPECT_EQ(again.writeAt(0, "x", 1), -1);
}

// Checked from another thread: a Windows mutex lets the thread that owns it in again.
TEST(PlatformNamedMutex, SecondHolderSeesItAndCannotTakeIt) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // The temporary folder's name makes the mutex name unique for each run.
  const std::string name = "qm_platform_test_" + dir.path().filename().string();
  platform::NamedMutex first(name);
  ASSERT_TRUE(first.valid());
  // The first object under a new name reports that the name did not exist before.
  EXPECT_FALSE(first.alreadyExists());
  first.lock();
  std::thread([&] {
    platform::NamedMutex second(name);
    ASSERT_TRUE(second.valid());
    EXPECT_TRUE(second.alreadyExists());
    EXPECT_FALSE(second.try_lock());
  }).join();
  first.unlock();
  std::thread([&] {
    platform::NamedMutex second(name);
    ASSERT_TRUE(second.try_lock());
    second.unlock();
  }).join();
}

// MakeUserFolder builds the missing parent "a" along with "b" and reports Made. A second call on
// the same folder reports Existing, and a path that is a plain file reports NotAFolder.
TEST(PlatformFolders, MakeUserFolderTellsMadeExistingAndNotAFolder) {
  qmtest::TempDir dir;
  const fs::path folder = dir.path() / "a" / "b";
  EXPECT_EQ(platform::MakeUserFolder(folder), platform::FolderResult::Made);
  EXPECT_EQ(platform::MakeUserFolder(folder), platform::FolderResult::Existing);
  std::ofstream(dir.path() / "file") << "x";
  EXPECT_EQ(platform::MakeUserFolder(dir.path() / "file"), platform::FolderResult::NotAFolder);
}

}  // namespace

/*
 * These tests check how the install path helpers derive package folder and file names from the
 * Extra_download_url label, and where the work, download and log folders land. Name tests need
 * only a label manager from ManagerWithLabels. Folder tests use InstallFolders, which points
 * TMPDIR at a private folder beside a settings override and restores TMPDIR afterwards. The folder
 * helpers create what they return, so the tests check both the narrowed path and the disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/install_paths.h"
#include "app/log_setup.h"
#include "config/configure.h"
#include "layout_fixture.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace fs = std::filesystem;

namespace {

using configtest::ManagerWithLabels;

// The folder is the last URL segment up to its first dot. With no dot there, as with "product" or
// an empty segment, it falls back to Software_name. The package name is the segment up to its last
// dot, then "_" and the version, then ".exe". That extension is kept only for an exact lower-case
// ".exe"; anything else, even ".EXE", becomes ".apk".
TEST(InstallPaths, PackageFolderAndFileNamesComeFromTheEmbeddedAddress) {
  struct Case {
    const char* extraUrl;
    const wchar_t* folder;
    const wchar_t* package;
  };
  const Case cases[] = {
      {"https://cdn.example.com/demo/product_setup.exe", L"product_setup", L"product_setup_1.0.0.0.exe"},
      {"https://cdn.example.com/demo/product.setup.v2.exe", L"product", L"product.setup.v2_1.0.0.0.exe"},
      {"https://cdn.example.com/demo/game.apk", L"game", L"game_1.0.0.0.apk"},
      {"https://cdn.example.com/demo/Setup.EXE", L"Setup", L"Setup_1.0.0.0.apk"},
      {"https://cdn.example.com/demo/", L"Demo Studio", L"_1.0.0.0.apk"},
      {"https://cdn.example.com/a.b/product", L"Demo Studio", L"product_1.0.0.0.apk"},
      {"product_setup.exe", L"Demo Studio", L"product_setup_1.0.0.0.exe"},
      {"", L"Demo Studio", L"_1.0.0.0.apk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extraUrl);
    auto manager = ManagerWithLabels({{"Extra_download_url", c.extraUrl}, {"Software_name", "Demo Studio"}});
    EXPECT_EQ(app::GetPackageFolderName(*manager), c.folder);
    EXPECT_EQ(app::GetPackageName(*manager, L"1.0.0.0"), c.package);
  }
}

// Slashes, backslashes and colons in the version become underscores while dots stay. For example,
// "../../../bin/x" yields ".._.._.._bin_x", which has no separator left.
TEST(InstallPaths, AServerVersionCannotMoveThePackageOutOfItsFolder) {
  auto manager = ManagerWithLabels({{"Extra_download_url", "https://cdn.example.com/demo/product_setup.exe"}});
  EXPECT_EQ(app::GetPackageName(*manager, L"2.1.0.7"), L"product_setup_2.1.0.7.exe");
  EXPECT_EQ(app::GetPackageName(*manager, L"../../../bin/x"), L"product_setup_.._.._.._bin_x.exe");
  EXPECT_EQ(app::GetPackageName(*manager, L"1\\..\\c:evil"), L"product_setup_1_.._c_evil.exe");
}

class InstallFolders : public ::testing::Test {
 protected:
  // The old TMPDIR is saved, and whether it existed at all, so the destructor can restore it
  // exactly or unset it.
  InstallFolders() : m_settings(m_dir.path()) {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) m_oldTmp = tmp;
    m_hadTmp = tmp != nullptr;
    fs::create_directories(m_dir.path() / "tmp");
    setenv("TMPDIR", (m_dir.path() / "tmp").c_str(), 1);
  }
  ~InstallFolders() override {
    if (m_hadTmp) setenv("TMPDIR", m_oldTmp.c_str(), 1);
    else unsetenv("TMPDIR");
  }

  static std::string Narrow(const std::wstring& path) { return FuntionImpl::WideToAnsi(path); }

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings;
  std::string m_oldTmp;
  bool m_hadTmp = false;
};

// The record's own Extra_download_url picks the place: ".exe" goes under the temporary folder and
// ".apk" under the test's desktop folder. The folder name comes from the manager's label. Expected
// paths use the resolved temporary folder because that is the form returned.
TEST_F(InstallFolders, WorkFolderIsTempForProgramsAndDesktopOtherwise) {
  auto manager = ManagerWithLabels({{"Extra_download_url", "https://cdn.example.com/product_setup.exe"}});
  const fs::path temp = fs::weakly_canonical(m_dir.path() / "tmp");
  struct Case {
    const wchar_t* configuredExtraUrl;  // the record's field, which may come from the server
    fs::path expected;
  };
  const Case cases[] = {
      {L"https://mirror.example.com/product_setup.exe", temp / "product_setup"},
      {L"https://mirror.example.com/product_setup.apk", m_dir.path() / "desktop" / "product_setup"},
  };
  for (const auto& c : cases) {
    CConfigure config;
    config.Extra_download_url = c.configuredExtraUrl;
    std::wstring dir;
    ASSERT_TRUE(app::GetWorkDir(config, *manager, dir));
    EXPECT_EQ(fs::path(Narrow(dir)), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    ASSERT_TRUE(app::GetWorkDir(config, *manager, dir)) << "an existing folder counts as made";
  }

  // The download folder always lies under the temporary folder and ends with a separator.
  std::wstring download;
  ASSERT_TRUE(app::GetDownloadDir(*manager, download));
  EXPECT_EQ(Narrow(download), (temp / "product_setup").string() + "/");
  EXPECT_TRUE(fs::is_directory(temp / "product_setup"));
}

TEST_F(InstallFolders, AFolderThatCannotBeMadeReportsFailure) {
  auto manager = ManagerWithLabels({{"Extra_download_url", "https://cdn.example.com/product_setup.exe"}});
  std::wstring dir;
  // Like the system call it stands in for, anything already at the path counts as made.
  std::ofstream(m_dir.path() / "tmp" / "product_setup") << "a file in the way";
  EXPECT_TRUE(app::GetDownloadDir(*manager, dir));

  // A folder another user could have prepared in the shared temporary folder is not taken.
  fs::remove(m_dir.path() / "tmp" / "product_setup");
  fs::create_directories(m_dir.path() / "tmp" / "product_setup");
  // fs::perms::all makes the folder writable by everyone, which GetDownloadDir then refuses.
  fs::permissions(m_dir.path() / "tmp" / "product_setup", fs::perms::all);
  EXPECT_FALSE(app::GetDownloadDir(*manager, dir));

  std::ofstream(m_dir.path() / "blocked") << "a file in the way";
  // A regular file named "blocked" sits where a parent folder would have to be. Neither the
  // temporary nor the desktop folder can be made there, so both the download folder and the log
  // setup fail.
  setenv("TMPDIR", (m_dir.path() / "blocked" / "tmp").c_str(), 1);
  m_settings.set("platform", "desktop_dir", (m_dir.path() / "blocked" / "Desktop").string());
  EXPECT_FALSE(app::GetDownloadDir(*manager, dir));
  CConfigure config;
  config.Extra_download_url = L"https://cdn.example.com/product_setup.apk";
  std::wstring workDir, logPath;
  EXPECT_FALSE(app::SetupLogFile(config, *manager, L"20240131134501123", workDir, logPath));
  // On failure no log path is handed back.
  EXPECT_TRUE(logPath.empty());
}

// The log lives in the work folder and is named from the package stem, an underscore and the stamp
// passed in.
TEST_F(InstallFolders, LogFileIsNamedAfterThePackageAndTheStartStamp) {
  auto manager = ManagerWithLabels({{"Extra_download_url", "https://cdn.example.com/demo/product_setup.exe"}});
  CConfigure config;
  config.Extra_download_url = L"https://cdn.example.com/demo/product_setup.exe";
  std::wstring workDir, logPath;
  ASSERT_TRUE(app::SetupLogFile(config, *manager, L"20240131134501123", workDir, logPath));
  const fs::path expected = fs::weakly_canonical(m_dir.path() / "tmp") / "product_setup" /
                            "product_setup_20240131134501123.log";
  EXPECT_EQ(fs::path(Narrow(logPath)), expected);

  LOG(INFO) << " a line for the file";
  app::ConfigureConsoleLog();  // closes nothing, but stops writing to the test's folder
  std::ifstream in(expected);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each written line carries a "--[Thread](" prefix, and the message text is followed by a
  // newline.
  EXPECT_NE(content.find("--[Thread]("), std::string::npos);
  EXPECT_NE(content.find(")  a line for the file\n"), std::string::npos);
}

}  // namespace

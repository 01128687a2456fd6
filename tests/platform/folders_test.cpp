// The override file moves every folder tests must isolate; without it the defaults hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/folders.h"
#include "platform/system_info.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

// The override folder moves each isolated folder into its own named subfolder; other settings fix
// the language, WOW64 and screen answers.
TEST(Folders, OverrideFileMovesIsolatedFolders) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  EXPECT_EQ(platform::RegistryFolder(), dir.path() / "registry");
  EXPECT_EQ(platform::RuntimeFolder(), dir.path() / "runtime");
  EXPECT_EQ(platform::ProgramsFolder(), dir.path() / "programs");
  EXPECT_EQ(platform::DesktopFolder(), dir.path() / "desktop");
  settings.set("platform", "ui_language_id", "0x0c0c");
  settings.set("platform", "wow64", "0");
  settings.set("platform", "screen", "1280x720");
  // The hex text from the setting is compared as a number, so the case of its digits does not
  // matter.
  EXPECT_EQ(platform::UserDefaultUILanguage(), 0x0C0C);
  EXPECT_FALSE(platform::IsWow64());
  EXPECT_EQ(platform::PrimaryScreenSize().width, 1280);
  EXPECT_EQ(platform::PrimaryScreenSize().height, 720);
}

TEST(SystemInfo, UiLanguageFollowsTheLocale) {
  struct Case {
    const char* lang;
    unsigned id;
  } cases[] = {{"fr_CA.UTF-8", 0x0C0C}, {"de_AT", 0x0C07}, {"sk_SK.UTF-8", 0x041B},
               {"pt", 0x0416},          {"C.UTF-8", 0x0409}, {"xx_YY", 0x0409}};
  // The value is copied at once, because a later setenv can change the memory that getenv pointed
  // to.
  const char* saved = std::getenv("LANG");
  std::string savedLang = saved ? saved : "";
  // LC_ALL and LC_MESSAGES are removed first so that LANG alone decides.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  // The territory changes the id (fr_CA and de_AT), a bare language still maps (pt), and C or an
  // unknown locale gives 0x0409.
  for (const auto& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(platform::UserDefaultUILanguage(), c.id) << c.lang;
  }
  if (saved) setenv("LANG", savedLang.c_str(), 1); else unsetenv("LANG");
}

TEST(SystemInfo, TempFolderFollowsTmpdir) {
  qmtest::TempDir dir;
  const char* saved = std::getenv("TMPDIR");
  std::string savedValue = saved ? saved : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  // TempFolder returns TMPDIR with its links resolved, so the expected path is resolved as well.
  EXPECT_EQ(platform::TempFolder(), std::filesystem::weakly_canonical(dir.path()));
  if (saved) setenv("TMPDIR", savedValue.c_str(), 1); else unsetenv("TMPDIR");
}

}  // namespace

namespace {

// A shared place such as /tmp must not hand the installer a folder or link someone else prepared.
TEST(MakeUserFolder, TrustsOnlyFoldersOfThisUserThatOthersCannotWrite) {
  namespace fs = std::filesystem;
  qmtest::TempDir dir;
  const fs::path p = dir.path();
  fs::create_directories(p / "open");
  // perms::all lets others write, which makes the folder unsafe to reuse.
  fs::permissions(p / "open", fs::perms::all);
  std::ofstream(p / "file") << "x";
  // The link is made before its target exists, and it counts as unsafe even though it leads to a
  // folder of this user.
  fs::create_directory_symlink(p / "target", p / "link");
  fs::create_directories(p / "target");
  fs::create_directories(p / "foreign");
  // Only root can give a folder to another owner, so the foreign-owner case runs only then.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((p / "foreign").c_str(), 65534, 65534), 0);
  }

  using R = platform::FolderResult;
  struct Case {
    fs::path path;
    R expected;
  } cases[] = {
      {p / "new" / "deep", R::Made},
      {p / "new" / "deep", R::Existing},
      {p / "new" / "trailing" / "", R::Made},
      {p / "open", R::Unsafe},
      {p / "file", R::NotAFolder},
      {p / "link", R::Unsafe},
      {p / "file" / "below", R::Failed},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::MakeUserFolder(c.path), c.expected) << c.path;
  // Folders the call makes give no access to group or others.
  EXPECT_EQ(fs::status(p / "new" / "deep").permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  if (root) {
    EXPECT_EQ(platform::MakeUserFolder(p / "foreign"), R::Unsafe);
  }
}

}  // namespace

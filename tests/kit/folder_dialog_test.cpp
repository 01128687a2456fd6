// The folder dialog: zenity's answer, its cancel, and a system without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kit/folder_dialog.h"
#include "kit/window.h"
#include "support/environment.h"
#include "support/temp_dir.h"
#include "zip_fixture.h"

namespace {

namespace fs = std::filesystem;

class FolderDialog : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // On Windows the test is skipped, because the shell's dialog cannot be answered by a script.
    GTEST_SKIP() << "the shell's dialog needs a person";
#endif
    const char* path = std::getenv("PATH");
    // getenv returns null when PATH is unset, so an empty string is saved and restored in that
    // case.
    m_path = path ? path : "";
    // PATH now names only the temporary folder, so ChooseFolder can find the fake zenity written
    // there, or no zenity at all once it is removed.
    qmtest::SetEnv("PATH", dir.path().string());
  }
  void TearDown() override { qmtest::SetEnv("PATH", m_path); }
  // A zenity that records its arguments and answers with `reply` and `code`.
  void FakeZenity(const std::string& reply, int code) {
    const fs::path script = dir.path() / "zenity";
    // The script writes each argument on its own line to the args file. It then passes `reply` to
    // printf as a format, so a `\n` written into the C++ string becomes a newline on output.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir.path() / "args").string() << "'\n"
                          << "printf '" << reply << "'\nexit " << code << "\n";
    // owner_all includes the execute bit, which the shell needs to run the script by name.
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string Args() const {
    std::ifstream in(dir.path() / "args");
    // Reads the whole args file into one string, so the test can compare the exact argument list
    // with newlines.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  qmtest::TempDir dir;
  std::string m_path;
};

TEST_F(FolderDialog, TakesZenitysAnswer) {
  // The reply is UTF-8 bytes followed by a newline. The expected folder shows that the trailing
  // newline is dropped and the bytes are turned into wide characters.
  FakeZenity("/home/user/Apps \xC3\xA9t\xC3\xA9\\n", 0);
  const platform::FolderChoice choice = platform::ChooseFolder(L"Choose", L"/opt/Quillmark");
  EXPECT_EQ(choice.outcome, platform::FolderDialogOutcome::Chosen);
  EXPECT_EQ(choice.folder, L"/home/user/Apps \u00E9t\u00E9");
  // The initial folder gets a trailing slash, so "/opt/Quillmark" is passed as
  // "--filename=/opt/Quillmark/".
  EXPECT_EQ(Args(), "--file-selection\n--directory\n--title=Choose\n--filename=/opt/Quillmark/\n");
}

TEST_F(FolderDialog, CancelAndNoDialogAreTold) {
  // Exit code 1 with no output counts as Cancelled. Once the script is removed, PATH holds no
  // zenity, and the outcome is Unavailable.
  FakeZenity("", 1);
  EXPECT_EQ(platform::ChooseFolder(L"Choose", L"").outcome, platform::FolderDialogOutcome::Cancelled);
  fs::remove(dir.path() / "zenity");
  EXPECT_EQ(platform::ChooseFolder(L"Choose", L"").outcome, platform::FolderDialogOutcome::Unavailable);
}

class Owner : public WindowImplBase {
 public:
  std::wstring GetSkinFile() override { return L"owner.xml"; }
};

TEST_F(FolderDialog, TheOwnerKeepsHandlingMessagesWhileTheUserChooses) {
  FakeZenity("/srv/games\\n", 0);
  const std::string zip = kittest::MakeZip({{"owner.xml", "<Window size='100,100'><Label name='l'/></Window>"}});
  ASSERT_TRUE(CPaintManagerUI::SetResourceZip(zip.data(), zip.size()));
  // The owner window is created and used on a thread of its own, and that thread is joined before
  // the resources are dropped.
  std::thread([] {
    ASSERT_TRUE(UseWindowBackend(platform::WindowBackend::Headless));
    Owner owner;
    ASSERT_TRUE(owner.Create(nullptr, L"Owner", 0, 0, 100, 100));
    const platform::FolderChoice choice = BrowseFolderDialog(&owner, L"Choose", L"");
    EXPECT_EQ(choice.outcome, platform::FolderDialogOutcome::Chosen);
    EXPECT_EQ(choice.folder, L"/srv/games");
    // The owner must be enabled again after the dialog returns.
    EXPECT_TRUE(owner.GetNativeWindow()->IsEnabled()) << "enabled again afterwards";
  }).join();
  // Term drops the resource zip that SetResourceZip installed.
  CPaintManagerUI::Term();
}

}  // namespace

// The product page and its settings: language, licence box, settings panel, install folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/combo.h"
#include "kit/control.h"
#include "window_harness.h"

namespace {

using installertest::Read;
using installertest::WindowHarness;

// One detection case: the platform UI language id, the language the window must pick, and the code
// stored in the selected combo item's user data.
struct LanguageCase {
  const char* uiLanguageId;
  EnumLanguage expected;
  const char* expectedCode;  // the selected combo item's code
};

// Listed ids select their own language. Ids whose language the product lacks fall back to the
// combo's first item, which must be English. In every case the combo holds 14 items and none of
// them is "nl".
TEST(InstallerWindow, DetectsTheUiLanguageAmongTheProductsLanguagesAndFallsBackToTheFirstItem) {
  const LanguageCase cases[] = {
      {"1041", LANGUAGE_JAPANESE, "ja"},  // listed
      {"1031", LANGUAGE_GERMAN, "de"},    // listed
      {"1043", LANGUAGE_ENGLISH, "en"},   // Dutch: not among the product's languages
      {"1053", LANGUAGE_ENGLISH, "en"},   // Swedish: not listed either
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.uiLanguageId);
    WindowHarness harness;
    // The override is written after the constructor's default and before Run, so the window reads
    // it when it is created.
    harness.settings().set("platform", "ui_language_id", c.uiLanguageId);
    harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation&) {
      EXPECT_EQ(window.CurrentLanguage(), c.expected);
      auto* combo = kitcast<CComboUI>(window.FindControl(L"language_combox"), L"Combo");
      ASSERT_NE(combo, nullptr);
      // Language_str of the shipped record lists 14 of the 20 languages.
      EXPECT_EQ(combo->GetCount(), 14u);
      // With "nl" absent, id 1043 has nothing of its own to select and must fall back.
      for (std::size_t i = 0; i < combo->GetCount(); ++i)
        EXPECT_NE(combo->GetItemAt(i)->GetUserData(), L"nl");
      ASSERT_GE(combo->GetCurSel(), 0);
      // The expected code is widened one char at a time, which works here because the codes are
      // plain ASCII.
      EXPECT_EQ(combo->GetItemAt(combo->GetCurSel())->GetUserData(),
                std::wstring(c.expectedCode, c.expectedCode + std::strlen(c.expectedCode)));
    });
  }
}

// French is found by its user data rather than by position. The settings panel is opened first so
// the combo can be reached. Picking French must change the language and the install button's text
// at once, and the choice is reported as a SetLanguage event when installing.
TEST(InstallerWindow, ChoosingALanguageInTheComboRetextsTheWindowAndIsReportedAtInstall) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    auto* combo = kitcast<CComboUI>(window.FindControl(L"language_combox"), L"Combo");
    ASSERT_NE(combo, nullptr);
    int french = -1;
    for (std::size_t i = 0; i < combo->GetCount(); ++i)
      if (combo->GetItemAt(i)->GetUserData() == L"fr") french = static_cast<int>(i);
    ASSERT_GE(french, 0);
    const std::wstring englishButton = Read(ui, L"install_btn").text;
    ASSERT_TRUE(ui.Click(L"install_setting"));
    ASSERT_TRUE(ui.SelectComboItem(L"language_combox", french));
    EXPECT_EQ(window.CurrentLanguage(), LANGUAGE_FRENCH);
    EXPECT_NE(Read(ui, L"install_btn").text, englishButton);

    ASSERT_TRUE(ui.Click(L"install_btn"));
    EXPECT_TRUE(harness.HasEvent("Other", "SetLanguage", "French"));
  });
}

// The box starts ticked. Unticking disables the install button, and a click on it then fails.
// Ticking enables it again. No click ever reaches the worker.
TEST(InstallerWindow, TheLicenceBoxEnablesTheInstallButtonExactlyWhileTicked) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd&, CUiAutomation& ui) {
    ASSERT_TRUE(Read(ui, L"license_checkbox").selected);
    EXPECT_TRUE(Read(ui, L"install_btn").enabled);
    ASSERT_TRUE(ui.Click(L"license_checkbox"));
    EXPECT_FALSE(Read(ui, L"install_btn").enabled);
    EXPECT_FALSE(ui.Click(L"install_btn"));
    ASSERT_TRUE(ui.Click(L"license_checkbox"));
    EXPECT_TRUE(Read(ui, L"install_btn").enabled);
    EXPECT_EQ(harness.workerStarts(), 0);
  });
}

// The panel adds 200 pixels of height (371 to 571) and leaves the width at 650. Opening it shows
// page 1 of set_layout with the path edit, and closing it restores 371.
TEST(InstallerWindow, TheSettingsToggleOpensAndClosesThePanelWithTheWindowHeight) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    EXPECT_EQ(window.GetWindowRect().Height(), 371);
    EXPECT_EQ(window.GetWindowRect().Width(), 650);
    ASSERT_TRUE(ui.Click(L"install_setting"));
    EXPECT_EQ(window.GetWindowRect().Height(), 571);
    EXPECT_EQ(installertest::CurrentPage(window, L"set_layout"), 1);
    EXPECT_TRUE(Read(ui, L"install_file_path_edit").visible);
    ASSERT_TRUE(ui.Click(L"install_setting"));
    EXPECT_EQ(window.GetWindowRect().Height(), 371);
    EXPECT_EQ(window.GetWindowRect().Width(), 650);
  });
}

// The product name is appended unless the typed path already contains it: "/opt/apps" becomes
// "/opt/apps/" plus the product, while "/opt/<product>/bin" stays as typed.
TEST(InstallerWindow, TheInstallFolderGetsTheProductNameUnlessTheTypedPathHasIt) {
  const std::wstring product = L"Quillmark Demo Studio";
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    // The default: the programs folder, "Quillmark", the product.
    EXPECT_EQ(window.GetInstallPath(), window.DefaultInstallFolder() + L"/" + product);
    ASSERT_TRUE(ui.Click(L"install_setting"));

    struct Case {
      std::wstring typed, expected;
    } cases[] = {
        {L"/opt/apps", L"/opt/apps/" + product},
        {L"/opt/" + product + L"/bin", L"/opt/" + product + L"/bin"},
    };
    for (const Case& c : cases) {
      auto* edit = window.FindControl(L"install_file_path_edit");
      ASSERT_NE(edit, nullptr);
      // The edit is cleared first so that typing does not append to the previous case's text.
      edit->SetText(L"");
      ASSERT_TRUE(ui.TypeText(L"install_file_path_edit", c.typed));
      EXPECT_EQ(window.GetInstallPath(), c.expected);
      // The worker's thread sees the same.
      std::wstring fromThread;
      // The path is read from another thread, as the worker would read it, and must match the UI
      // thread's value.
      std::thread([&] { fromThread = window.GetInstallPath(); }).join();
      EXPECT_EQ(fromThread, c.expected);
    }
  });
}

// A chosen folder is shown with "Quillmark" appended, and the install path adds the product name
// after that. An empty answer stands for a cancelled dialog: BrowseFolder then returns -1 and the
// edit keeps its text.
TEST(InstallerWindow, BrowsingPutsQuillmarkUnderTheChosenFolderAndACancelChangesNothing) {
  WindowHarness harness;
  harness.chosenFolder = (harness.dir() / "Apps").wstring();
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    ASSERT_TRUE(ui.Click(L"install_setting"));
    ASSERT_TRUE(ui.Click(L"browser_btn"));
    const std::wstring expected = (harness.dir() / "Apps" / "Quillmark").wstring();
    EXPECT_EQ(Read(ui, L"install_file_path_edit").text, expected);
    EXPECT_EQ(window.GetInstallPath(), expected + L"/Quillmark Demo Studio");

    harness.chosenFolder.reset();
    EXPECT_EQ(window.BrowseFolder(), -1);
    EXPECT_EQ(Read(ui, L"install_file_path_edit").text, expected);
  });
}

// Installing shows the running page at 650 by 360, with FullHeight 560, and a visible bar. It
// sends the DownStart event with an empty label but no SetPath, since the folder is unchanged. The
// worker starts exactly once, with no box.
TEST(InstallerWindow, InstallStartsTheRunningPageTheWorkerAndTheReports) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    ASSERT_TRUE(ui.Click(L"install_btn"));
    installertest::Pump();
    EXPECT_EQ(installertest::CurrentPage(window, L"main_tablayout"), 1);
    EXPECT_EQ(window.GetWindowRect().Height(), 360);
    EXPECT_EQ(window.GetWindowRect().Width(), 650);
    EXPECT_EQ(window.FullHeight(), 560);
    EXPECT_TRUE(Read(ui, L"install_progress").visible);
    EXPECT_TRUE(harness.HasEvent("Download", "2.DownStart", ""));
    EXPECT_FALSE(harness.HasEvent("Other", "SetPath", ""));
    const std::vector<app::FunnelStep> expected = {
        {"CoreFuncEvent", "Downloading", 0, "Download", "CoreFuncStart", "null"},
        {"CoreFuncEvent", "Downloading", 1, "Download", "DownStart", "null"},
    };
    const auto funnel = harness.funnel();
    // std::search requires CoreFuncStart and DownStart to appear next to each other, in this
    // order, somewhere in the funnel.
    EXPECT_NE(std::search(funnel.begin(), funnel.end(), expected.begin(), expected.end()), funnel.end());
  });
  EXPECT_EQ(harness.workerStarts(), 1);
  EXPECT_TRUE(harness.boxes.empty());
}

// Typing a folder other than the default makes the install click send a SetPath event.
TEST(InstallerWindow, AChangedFolderIsReportedWhenInstalling) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    ASSERT_TRUE(ui.Click(L"install_setting"));
    window.FindControl(L"install_file_path_edit")->SetText(L"");
    ASSERT_TRUE(ui.TypeText(L"install_file_path_edit", (harness.dir() / "elsewhere").wstring()));
    ASSERT_TRUE(ui.Click(L"install_btn"));
    EXPECT_TRUE(harness.HasEvent("Other", "SetPath", ""));
  });
}

}  // namespace

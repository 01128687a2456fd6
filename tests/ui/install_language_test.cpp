// The installer's main layout re-texted in the UI languages, in a kit window of its own (the
// installer window comes later).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/language_file.h"
#include "kit/paint_manager.h"
#include "ui/install_language.h"
#include "ui/number_format.h"
#include "ui_fixture.h"

namespace {

// Window whose only job is to load InstallMainWnd.xml. Whether that file comes from the linked
// skin or from kMainLayout depends on the fixture's SetUp.
class MainLayoutWindow : public WindowImplBase {
 public:
  std::wstring GetSkinFile() override { return L"InstallMainWnd.xml"; }
};

// Runs `body` with the main layout loaded in a headless window.
template <class Body>
void WithMainLayout(Body body) {
  // The window lives only inside this lambda, so `body` must not keep the paint manager after it
  // returns. A failed Create leaves the lambda early and skips `body`.
  uitest::OnUiThread([&] {
    MainLayoutWindow window;
    ASSERT_TRUE(window.Create(nullptr, L"Installer", 0, 0, 650, 560));
    body(window.GetPaintManager());
  });
}

// Returns "<no control>" rather than an empty string, so a control missing from the layout never
// matches an expected empty text such as extra_text's.
std::wstring TextOf(CPaintManagerUI& pm, const wchar_t* name) {
  CControlUI* control = pm.FindControl(name);
  return control ? control->GetText() : L"<no control>";
}

// A file that does not load, or that has no install page, gives empty entries; callers catch this
// with ASSERT_FALSE(empty()).
LanguageTexts::Entries InstallPageOf(const wchar_t* file) {
  const std::optional<LanguageTexts> texts = LoadLanguageFile(std::wstring(L"language\\") + file);
  return texts && texts->installPage ? *texts->installPage : LanguageTexts::Entries{};
}

// "<missing>" makes an absent key fail the comparison instead of matching an empty control text.
std::wstring Item(const LanguageTexts::Entries& entries, const wchar_t* key) {
  return FindLanguageText(entries, key).value_or(L"<missing>");
}

class InstallLanguageOnLinkedSkin : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(uitest::UseLinkedSkin()); }
  // Term clears the paint manager's shared state so the next test starts from its own skin.
  void TearDown() override { CPaintManagerUI::Term(); }
};

// German has its own licence: license_text takes the text of the license_german control, and the
// licence box gets the German height of 1655. The free space of 12.34 GB is shown as "12.3 GB", so
// the German space_free format prints one decimal.
TEST_F(InstallLanguageOnLinkedSkin, RetextsTheWindowAndKeepsTheFormats) {
  const LanguageTexts::Entries german = InstallPageOf(L"language_german.xml");
  ASSERT_FALSE(german.empty());
  WithMainLayout([&](CPaintManagerUI& pm) {
    CInstallLanguage lang;
    lang.SetFreeSpaceGb(12.34f);
    lang.ApplyLanguage(pm, LANGUAGE_GERMAN);
    EXPECT_EQ(lang.GetLanguage(), LANGUAGE_GERMAN);
    for (const wchar_t* name : {L"install_btn", L"license_link", L"retry_btn", L"select_language_text",
                                L"install_label", L"space_need"})
      EXPECT_EQ(TextOf(pm, name), Item(german, name));
    // The progress format is the install_label text itself, so the label shows the raw format
    // until a progress value fills it in.
    EXPECT_EQ(lang.GetProgressFormat(), Item(german, L"install_label"));
    EXPECT_EQ(lang.GetSpaceNeedText(), Item(german, L"space_need"));
    EXPECT_EQ(lang.GetSpaceFreeFormat(), Item(german, L"space_free"));
    EXPECT_EQ(TextOf(pm, L"space_free"), L"Verf\u00fcgbarer Speicherplatz: 12.3 GB");
    ASSERT_TRUE(lang.FormatProgress(42));
    // Only "42%" is searched for, because the wording around the number depends on the German
    // file.
    EXPECT_NE(lang.FormatProgress(42)->find(L"42%"), std::wstring::npos) << "the progress format fills";

    // The licence: German has its own, Czech (not in the package) keeps the one shown before.
    const std::wstring germanLicence = TextOf(pm, L"license_german");
    EXPECT_EQ(TextOf(pm, L"license_text"), germanLicence);
    EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), 1655);
    // Czech has no licence control of its own in the package, so license_text keeps the German
    // text. The height still changes to 1580, which shows that text and height are applied
    // separately.
    lang.ApplyLanguage(pm, LANGUAGE_CZECH);
    EXPECT_EQ(TextOf(pm, L"license_text"), germanLicence);
    EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), 1580);
    EXPECT_EQ(TextOf(pm, L"install_btn"), Item(InstallPageOf(L"language_czech.xml"), L"install_btn"));
  });
}

// Each setting gets a new window and a new CInstallLanguage, so text left by the first run cannot
// pass the second.
TEST_F(InstallLanguageOnLinkedSkin, ExtraTextOnlyWhereTheConfigurationAllowsIt) {
  const std::wstring english = Item(InstallPageOf(L"language_english.xml"), L"extra_text");
  ASSERT_FALSE(english.empty());
  for (bool shows : {false, true}) {
    SCOPED_TRACE(shows ? "allowed" : "not allowed");
    WithMainLayout([&](CPaintManagerUI& pm) {
      CInstallLanguage lang;
      lang.SetShowsExtraText(shows);
      lang.ApplyLanguage(pm, LANGUAGE_ENGLISH);
      // When extra text is not allowed, the control must exist and be empty, because TextOf would
      // give "<no control>" for a missing one.
      EXPECT_EQ(TextOf(pm, L"extra_text"), shows ? english : L"");
      EXPECT_EQ(TextOf(pm, L"install_btn"), Item(InstallPageOf(L"language_english.xml"), L"install_btn"));
    });
  }
}

// One object and one window are used for every language, so each step also checks that padding and
// height overwrite the previous language's values.
TEST_F(InstallLanguageOnLinkedSkin, BottomPaddingAndLicenceHeightByLanguage) {
  WithMainLayout([&](CPaintManagerUI& pm) {
    CInstallLanguage lang;
    for (int value = 0; value < kLanguageCount; ++value) {
      SCOPED_TRACE(value);
      const auto language = static_cast<EnumLanguage>(value);
      lang.ApplyLanguage(pm, language);
      // These seven languages get 16 px of padding above and below; every other language gets 8.
      const bool wide = value == LANGUAGE_ENGLISH || value == LANGUAGE_JAPANESE || value == LANGUAGE_CHINESE ||
                        value == LANGUAGE_CHINESE_TRAD || value == LANGUAGE_KOREAN || value == LANGUAGE_ARABIC ||
                        value == LANGUAGE_SWEDISH;
      const int pad = wide ? 16 : 8;
      EXPECT_EQ(pm.FindControl(L"layout_bottom_set")->GetPadding(), (UiRect{0, pad, 0, pad}));
      EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), language::LicenceHeight(value));
    }
    // The loop ends on the last table entry, Czech, whose 1580 matches the height seen in the
    // first test.
    EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), 1580) << "Czech last";

    // The secondary-site setting changes only simplified Chinese, from its table value to 2070.
    // Traditional Chinese keeps 1265.
    lang.SetSecondarySite(true);
    lang.ApplyLanguage(pm, LANGUAGE_CHINESE);
    EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), 2070);
    lang.ApplyLanguage(pm, LANGUAGE_CHINESE_TRAD);
    EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), 1265) << "only simplified Chinese";

    // A value outside the table: the default height, the narrow padding, no texts.
    const std::wstring before = TextOf(pm, L"install_btn");
    // 25 is outside the language table: the default height of 1935 and the narrow padding are
    // applied, and the texts of the previous language stay.
    lang.ApplyLanguage(pm, static_cast<EnumLanguage>(25));
    EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), 1935);
    EXPECT_EQ(pm.FindControl(L"layout_bottom_set")->GetPadding(), (UiRect{0, 8, 0, 8}));
    EXPECT_EQ(TextOf(pm, L"install_btn"), before);
  });
}

// --- a skin of the test's own ------------------------------------------------------------------

const char kMainLayout[] =
    "<Window size='650,560'><VerticalLayout>"
    " <Label name='extra_text' text=''/><Button name='install_btn' text='Install Now'/>"
    " <Label name='space_need' text='Layout need'/><Label name='space_free' text='Layout free'/>"
    " <Label name='install_label' text='Layout progress'/>"
    " <VerticalLayout name='layout_bottom_set' padding='0,1,0,1'/>"
    " <VerticalLayout name='license_text_layout' height='10'><RichEdit name='license_text' text='Layout licence'/>"
    " </VerticalLayout>"
    " <RichEdit name='license_english' text='English licence'/>"
    "</VerticalLayout></Window>";

// Labels in file order; a name given twice takes the text written first.
const char kEnglish[] =
    "<VerticalLayout><VerticalLayout name='English'><VerticalLayout name='install_page'>"
    "<Label name='install_btn' text='First'/><Label name='install_label' text='Busy %0.f%%'/>"
    "<Label name='space_free' text='Free %.2f GB'/><Label name='space_need' text='Needs 3 GB'/>"
    "<Label name='no_such_control' text='x'/><Label name='install_btn' text='Second'/>"
    "</VerticalLayout></VerticalLayout></VerticalLayout>";
// The German section has only a message page, so the install page lookup finds nothing in it.
const char kGermanWithoutInstallPage[] =
    "<VerticalLayout><VerticalLayout name='Deutsch'><VerticalLayout name='message_page'>"
    "<Label name='install_btn' text='Jetzt installieren'/></VerticalLayout></VerticalLayout></VerticalLayout>";

class InstallLanguageOnFixtureSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skin has no French file; the missing-file case below relies on that.
    ASSERT_TRUE(uitest::UseFixtureSkin({{"InstallMainWnd.xml", kMainLayout},
                                        {"language/language_english.xml", kEnglish},
                                        {"language/language_german.xml", kGermanWithoutInstallPage}}));
  }
  void TearDown() override { CPaintManagerUI::Term(); }
};

TEST_F(InstallLanguageOnFixtureSkin, WalksTheInstallPageFromTheLast) {
  WithMainLayout([](CPaintManagerUI& pm) {
    CInstallLanguage lang;
    lang.SetFreeSpaceGb(7.5f);
    lang.ApplyLanguage(pm, LANGUAGE_ENGLISH);
    // install_btn appears twice in kEnglish; "First" is shown, not the later "Second". The
    // unmatched no_such_control entry does not stop the other texts from being applied.
    EXPECT_EQ(TextOf(pm, L"install_btn"), L"First");
    EXPECT_EQ(TextOf(pm, L"install_label"), L"Busy %0.f%%") << "filled later, by the progress";
    // 7.5 passed through "%.2f" gives "7.50", so the label reads "Free 7.50 GB".
    EXPECT_EQ(TextOf(pm, L"space_free"), L"Free 7.50 GB");
    EXPECT_EQ(TextOf(pm, L"space_need"), L"Needs 3 GB");
    // license_text takes the text of license_english from this skin.
    EXPECT_EQ(TextOf(pm, L"license_text"), L"English licence");
    // "%0.f" prints 42.4 with no decimals as "42", and "%%" adds the percent sign, giving "Busy
    // 42%".
    EXPECT_EQ(lang.FormatProgress(42.4), L"Busy 42%");
  });
}

TEST_F(InstallLanguageOnFixtureSkin, FileWithoutInstallPageChangesOnlyLicenceAndPadding) {
  WithMainLayout([](CPaintManagerUI& pm) {
    CInstallLanguage lang;
    lang.SetFreeSpaceGb(7.5f);
    lang.ApplyLanguage(pm, LANGUAGE_GERMAN);
    EXPECT_EQ(TextOf(pm, L"install_btn"), L"Install Now");
    // Without an install page there is no free-space format, so the 7.5 GB set before is never
    // written.
    EXPECT_EQ(TextOf(pm, L"space_free"), L"Layout free") << "the free space is not written either";
    EXPECT_EQ(TextOf(pm, L"license_text"), L"Layout licence") << "no license_german in this skin";
    // Height and padding come from the language tables, not the file, so they still change: 1655
    // and the narrow 8 px.
    EXPECT_EQ(pm.FindControl(L"license_text_layout")->GetFixedHeight(), 1655);
    EXPECT_EQ(pm.FindControl(L"layout_bottom_set")->GetPadding(), (UiRect{0, 8, 0, 8}));
    EXPECT_EQ(lang.GetProgressFormat(), L"");
    EXPECT_EQ(lang.GetSpaceFreeFormat(), L"");

    // A missing file (French) does the same.
    lang.ApplyLanguage(pm, LANGUAGE_ENGLISH);
    lang.ApplyLanguage(pm, LANGUAGE_FRENCH);
    EXPECT_EQ(TextOf(pm, L"install_btn"), L"First");
    EXPECT_EQ(lang.GetProgressFormat(), L"Busy %0.f%%") << "the formats of the last file stay";
    EXPECT_EQ(lang.GetLanguage(), LANGUAGE_FRENCH);
  });
}

}  // namespace

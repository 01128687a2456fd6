// Every text of the skin fits its control in every language: the message boxes of every type and
// the main window's first page, laid out and measured as they are drawn.
#include <gtest/gtest.h>

#include "kit/paint_manager.h"
#include "kit/window.h"
#include "platform/canvas.h"
#include "platform/resource.h"
#include "system/enum_language.h"
#include "text_fit.h"
#include "ui/install_language.h"
#include "ui/installer_controls.h"
#include "ui/message_box_wnd.h"

namespace {

// The language tag the text shaper takes for a service code where the two differ.
std::string ShaperTag(const std::string& code) {
  static const std::pair<const char*, const char*> kTags[] = {
      {"zh-cn", "zh-CN"}, {"zh-tw", "zh-TW"}, {"se", "sv"}, {"cz", "cs"}, {"my", "ms"}};
  for (const auto& [service, tag] : kTags)
    if (code == service) return tag;
  return code;
}

class MainPage : public WindowImplBase {
 public:
  std::wstring GetSkinFile() override { return L"InstallMainWnd.xml"; }
};

class TextFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(skin.data, skin.size));
    RegisterInstallerControls();
    // A repeated run finds the thread's window system already open.
    if (!UseWindowBackend(platform::WindowBackend::Headless)) {
      ASSERT_NE(ThreadWindowSystem(), nullptr);
    }
  }
  static void TearDownTestSuite() {
    platform::SetTextLanguage("en");
    CPaintManagerUI::Term();
  }
  static void Expect(const std::vector<uitest::TextMisfit>& misfits) {
    for (const auto& m : misfits) ADD_FAILURE() << uitest::Describe(m);
  }
};

TEST_F(TextFit, MainPageInEveryLanguage) {
  for (int value = 0; value < kLanguageCount; ++value) {
    const LanguageInfo& info = *language::Find(value);
    SCOPED_TRACE(info.serviceCode);
    platform::SetTextLanguage(ShaperTag(info.serviceCode));
    MainPage page;
    ASSERT_TRUE(page.Create(nullptr, L"Main", 0, 0, 650, 560));
    CInstallLanguage texts;
    texts.SetFreeSpaceGb(1234.5f);  // the widest figure a drive gives
    texts.ApplyLanguage(page.GetPaintManager(), info.value);
    page.PaintNow();
    Expect(uitest::FindTextMisfits(page.GetPaintManager()));
    page.DestroyWindow();
    CMessageLoop::Current().PumpPending();
  }
}

TEST_F(TextFit, EveryMessageBoxInEveryLanguage) {
  for (int value = 0; value < kLanguageCount; ++value) {
    const LanguageInfo& info = *language::Find(value);
    SCOPED_TRACE(info.serviceCode);
    platform::SetTextLanguage(ShaperTag(info.serviceCode));
    for (int type = 0; type < kMsgTypeCount; ++type) {
      SCOPED_TRACE("type " + std::to_string(type));
      MessageBoxWnd box(static_cast<EnumMsgType>(type), info.value, [] { return false; });
      ASSERT_TRUE(box.Create(nullptr, L"MSGUIDemo", 0, 0, 452, 190));
      box.PaintNow();
      Expect(uitest::FindTextMisfits(box.GetPaintManager()));
      box.DestroyWindow();
      CMessageLoop::Current().PumpPending();
    }
  }
}

}  // namespace

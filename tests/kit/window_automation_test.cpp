// A skinned window driven end to end through the automation API, on its own thread and from
// another one while it runs modally; window timers on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "kit/automation.h"
#include "kit/button.h"
#include "kit/paint_manager.h"
#include "kit/progress.h"
#include "kit/window.h"
#include "zip_fixture.h"

namespace {

// Two pages share one TabLayout, so the controls of page0 and page1 are never shown together. The
// combo's 60-pixel drop box holds only two of its four 28-pixel items, which is why selecting the
// fourth needs scrolling.
const char kSample[] =
    "<?xml version='1.0' encoding='utf-8'?>"
    "<Window size='320,240' caption='0,0,0,30'>"
    "<Font id='0' name='Tahoma' size='12' default='true'/>"
    "<VerticalLayout bkcolor='#FFFFFFFF'>"
    " <HorizontalLayout height='30' bkcolor='#FF4C69FF'><Control/>"
    "  <Button name='closebtn' width='30' text='x'/></HorizontalLayout>"
    " <TabLayout name='pages'>"
    "  <VerticalLayout name='page0' inset='10,10,10,10' childpadding='6'>"
    "   <Edit name='path' height='26' text='C:/Apps' bkcolor='#FFEEEEEE'/>"
    "   <Combo name='lang' height='26' dropboxsize='0,60'>"
    "    <ListLabelElement text='English' userdata='en' height='28'/>"
    "    <ListLabelElement text='Deutsch' userdata='de' height='28'/>"
    "    <ListLabelElement text='Svenska' userdata='se' height='28'/>"
    "    <ListLabelElement text='Italiano' userdata='it' height='28'/></Combo>"
    "   <CheckBox name='agree' height='20' width='20' selected='true' bkcolor='#FF00AA00'/>"
    "   <Text name='links' height='20' showhtml='true' text='read the {a}terms{/a}'/>"
    "   <Button name='next' height='30' text='Next' bkcolor='#FF4C69FF' textcolor='#FFFFFFFF'/>"
    "  </VerticalLayout>"
    "  <VerticalLayout name='page1' inset='10,10,10,10'>"
    "   <Label name='status' height='30' text='Working'/>"
    "   <Progress name='bar' height='8' min='0' max='100' value='0' bkcolor='#FFDDDDDD'/>"
    "  </VerticalLayout>"
    " </TabLayout>"
    "</VerticalLayout></Window>";

// The sample's own logic, as a program's window would have it.
class SampleWindow : public WindowImplBase {
 public:
  // Must match the entry name that the fixture's SetUp packs into the zip.
  std::wstring GetSkinFile() override { return L"sample.xml"; }
  // Caches the tab layout and the progress bar once, so OnClick and the timer handler need no
  // lookups.
  void InitWindow() override {
    m_pages = kitcast<CTabLayoutUI>(FindControl(L"pages"), L"TabLayout");
    m_bar = kitcast<CProgressUI>(FindControl(L"bar"), L"Progress");
  }
  // Records every notification as "type:name" before acting on it, and the first test compares the
  // whole sequence. Unticking the agree box disables next, and ticking it enables next again.
  void Notify(TNotifyUI& msg) override {
    seen.push_back(msg.sType + L":" + msg.pSender->GetName());
    if (msg.sType == L"selectchanged" && msg.pSender->GetName() == L"agree")
      FindControl(L"next")->SetEnabled(kitcast<COptionUI>(msg.pSender, L"Option")->IsSelected());
    WindowImplBase::Notify(msg);
  }
  // Next shows page1 and starts timer 1920 with a 2000 ms period. The close button ends the window
  // with 7, which ShowModal returns in the modal test.
  void OnClick(TNotifyUI& msg) override {
    const std::wstring& name = msg.pSender->GetName();
    if (name == L"next") {
      m_pages->SelectItem(1);
      SetTimer(1920, 2000);
    } else if (name == L"closebtn") {
      Close(7);
    }
  }
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    // Returning 0 here keeps this timer's ticks away from the base handler.
    if (message == kUiMsgTimer && wParam == 1920) {
      m_bar->SetValue(m_bar->GetValue() + 1);
      // On the manual clock, ticks at 2000, 4000 and 6000 ms raise the bar to 1, 2 and 3, and the
      // third tick kills the timer.
      if (m_bar->GetValue() >= 3) KillTimer(1920);
      return 0;
    }
    // Writes the message's wParam into the status label, so another thread can see its own posted
    // message being handled.
    if (message == kUiMsgUser + 1) {
      FindControl(L"status")->SetText(L"Progress " + std::to_wstring(wParam));
      return 0;
    }
    return WindowImplBase::HandleMessage(message, wParam, lParam);
  }
  std::vector<std::wstring> seen;

 private:
  CTabLayoutUI* m_pages = nullptr;
  CProgressUI* m_bar = nullptr;
};

// Each test starts with a package holding only sample.xml, and Term drops it again afterwards.
class WindowAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string zip = kittest::MakeZip({{"sample.xml", kSample}});
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(zip.data(), zip.size()));
  }
  void TearDown() override { CPaintManagerUI::Term(); }
};

// Runs the body on a fresh thread and waits, so the window and its message loop belong to that
// thread. An ASSERT inside the body returns only from the lambda.
template <class F>
void OnUiThread(F body) {
  std::thread(body).join();
}

TEST_F(WindowAutomation, ClicksTypesAndSelectsThroughASampleLayout) {
  OnUiThread([] {
    ASSERT_TRUE(UseWindowBackend(platform::WindowBackend::Headless));
    // Timers fire only when AdvanceClock moves this clock, not by real time.
    CMessageLoop::Current().SetClock(std::make_shared<CManualUiClock>());
    SampleWindow window;
    // Asked for 100 x 100, but the skin's size='320,240' decides.
    ASSERT_TRUE(window.Create(nullptr, L"Sample", 0, 0, 100, 100));
    EXPECT_EQ(window.GetWindowRect().Width(), 320) << "the layout sizes the window";
    window.ShowWindow();
    CUiAutomation ui(window);

    // The typed text is appended to 'C:/Apps', and each of the five characters raises its own
    // textchanged.
    EXPECT_TRUE(ui.TypeText(L"path", L"/Demo"));
    EXPECT_EQ(ui.Read(L"path")->text, L"C:/Apps/Demo");
    EXPECT_TRUE(ui.SelectComboItem(L"lang", 3)) << "scrolled into the list";
    EXPECT_EQ(ui.Read(L"lang")->text, L"Italiano");
    // The box starts ticked, so this click unticks it and disables next. The second click on agree
    // ticks it again.
    EXPECT_TRUE(ui.Click(L"links"));

    EXPECT_TRUE(ui.Click(L"agree"));
    EXPECT_FALSE(ui.Read(L"next")->enabled);
    EXPECT_FALSE(ui.Click(L"next")) << "disabled";
    EXPECT_TRUE(ui.Click(L"agree"));
    EXPECT_TRUE(ui.Click(L"next"));
    EXPECT_FALSE(ui.Read(L"path")->visible) << "its page is no longer shown";
    EXPECT_TRUE(ui.Read(L"bar")->visible);
    EXPECT_FALSE(ui.Click(L"path"));

    // 1999 ms is one short of the first 2000 ms tick. The later 10000 ms would cover five ticks,
    // but the handler stops the timer at 3.
    EXPECT_TRUE(ui.AdvanceClock(1999));
    EXPECT_EQ(ui.Read(L"bar")->value, 0);
    EXPECT_TRUE(ui.AdvanceClock(10000));
    EXPECT_EQ(ui.Read(L"bar")->value, 3) << "the timer stopped itself at 3";
    // Title band 30 + page inset 10 + status label 30 puts the bar's top at 70, and its height of
    // 8 gives 78. The insets of 10 on each side of the 320-pixel window give 10 to 310.
    EXPECT_EQ(ui.Read(L"bar")->rect, (UiRect{10, 70, 310, 78}));

    const std::vector<std::wstring> want = {
        L"textchanged:path", L"textchanged:path", L"textchanged:path", L"textchanged:path", L"textchanged:path",
        L"itemselect:lang",  L"link:links",       L"click:agree",      L"selectchanged:agree",
        L"click:agree",      L"selectchanged:agree", L"click:next"};
    EXPECT_EQ(window.seen, want);
    EXPECT_FALSE(ui.Read(L"nosuch"));
  });
}

// The window runs modally on its own thread while this thread drives it through automation and
// posted messages.
TEST_F(WindowAutomation, DrivesAModalWindowFromAnotherThread) {
  SampleWindow* shown = nullptr;
  // shown is written before handle is stored, so once this thread sees a non-zero handle it also
  // sees shown.
  std::atomic<UiWindowHandle> handle{0};
  int result = -1;
  std::thread ui([&] {
    ASSERT_TRUE(UseWindowBackend(platform::WindowBackend::Headless));
    SampleWindow window;
    ASSERT_TRUE(window.Create(nullptr, L"Sample", 0, 0, 100, 100));
    shown = &window;
    handle = window.GetHWND();
    result = window.ShowModal();
    EXPECT_FALSE(window.IsWindow());
  });
  while (!handle) std::this_thread::yield();
  CUiAutomation automation(*shown);
  // The Read below expects the posted user message to have been handled before it, so it sees
  // "Progress 42".
  EXPECT_TRUE(CMessageLoop::PostMessage(handle, kUiMsgUser + 1, 42));
  EXPECT_EQ(automation.Read(L"status")->text, L"Progress 42") << "posted messages are handled in order";
  const auto image = automation.Capture();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  // The click closes the window with 7, which ends ShowModal and lets the thread finish before
  // join.
  EXPECT_TRUE(automation.Click(L"closebtn"));
  ui.join();
  EXPECT_EQ(result, 7);
  // Once the window is destroyed, posting to its old handle fails.
  EXPECT_FALSE(CMessageLoop::PostMessage(handle, kUiMsgUser)) << "the window is gone";
}

}  // namespace

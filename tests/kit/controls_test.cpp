// Controls under the mouse and the keyboard: hit testing, and the notifications the window gets.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kit/button.h"
#include "kit/combo.h"
#include "kit/dialog_builder.h"
#include "kit/edit.h"
#include "kit/message_loop.h"
#include "kit/paint_manager.h"
#include "kit/progress.h"
#include "recording_context.h"

namespace {

// One notification as the fixture saw it: its type, the sender's name and wParam. The defaulted ==
// lets whole sequences be compared at once.
struct Seen {
  std::wstring type;
  std::wstring sender;
  std::uintptr_t wParam;
  bool operator==(const Seen&) const = default;
};

// Wide characters are narrowed one by one, only so that gtest can print a Seen when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << std::string(s.type.begin(), s.type.end()) << "/" << std::string(s.sender.begin(), s.sender.end())
            << "/" << s.wParam;
}

// The fixture is also the paint manager's notifier, so every notification the controls send lands
// in seen, in order.
class Controls : public ::testing::Test, public INotifyUI {
 protected:
  // The fragment is wrapped in a Window root. Layout runs after the client size is set (300 by 200
  // unless given), so positions exist before any hit test or click.
  void Load(const char* xml, UiSize size = {300, 200}) {
    CDialogBuilder builder;
    auto root = builder.CreateFromXml(std::string("<Window>") + xml + "</Window>", &m_pm);
    ASSERT_TRUE(root) << builder.GetLastError();
    m_pm.AttachDialog(std::move(root));
    m_pm.AddNotifier(this);
    m_pm.SetClientSize(size);
    m_pm.Layout();
  }
  void Notify(TNotifyUI& msg) override { seen.push_back({msg.sType, msg.pSender->GetName(), msg.wParam}); }
  // Integer centre of the control's rectangle, so a click lands inside even narrow controls.
  UiPoint Centre(const wchar_t* name) {
    const UiRect rc = m_pm.FindControl(name)->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // A press and a release at the same point make up one click.
  void Click(UiPoint pt) {
    m_pm.OnButtonDown(pt);
    m_pm.OnButtonUp(pt);
  }
  void Click(const wchar_t* name) { Click(Centre(name)); }
  void Paint() {
    kittest::RecordingContext ctx;
    m_pm.Paint(ctx);
  }
  template <class T>
  T* Get(const wchar_t* name, const wchar_t* iface) {
    return kitcast<T>(m_pm.FindControl(name), iface);
  }

  CPaintManagerUI m_pm;
  std::vector<Seen> seen;
};

// Rows are 40 high and children 50 wide. The hidden button takes no space, so b2 spans 100 to 150,
// and x 180 in the row falls past every child onto the row itself. The floating button at 10,50 to
// 60,80 wins over the control beneath it. y 190 lies below that control (40 to 140) and hits root.
// x 300 is outside a 300-wide window.
TEST_F(Controls, HitTestingFindsTheTopmostShownControl) {
  Load("<VerticalLayout name='root'>"
       "<HorizontalLayout name='row' height='40'><Button name='b1' width='50'/><Label name='l' width='50'/>"
       "<Button name='hidden' width='50' visible='false'/><Button name='b2' width='50'/></HorizontalLayout>"
       "<Control name='under' height='100'/>"
       "<Button name='over' float='true' pos='10,50,60,80'/></VerticalLayout>");
  struct Case {
    UiPoint pt;
    const wchar_t* name;
  } cases[] = {
      {{10, 10}, L"b1"},    {{60, 10}, L"l"},    {{110, 10}, L"b2"}, {{180, 10}, L"row"},
      {{20, 60}, L"over"},  {{100, 60}, L"under"}, {{10, 190}, L"root"},
  };
  for (const Case& c : cases) {
    CControlUI* hit = m_pm.FindControl(c.pt);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetName(), c.name) << c.pt.x << "," << c.pt.y;
  }
  EXPECT_EQ(m_pm.FindControl(UiPoint{300, 10}), nullptr) << "outside the window";
}

// Clicks on the disabled button and the label produce nothing. Dragging off a pressed button
// clears its pushed state, and releasing elsewhere gives no click.
TEST_F(Controls, AButtonClicksWhenPressedAndReleasedOverIt) {
  Load("<HorizontalLayout><Button name='ok' width='60'/><Button name='off' width='60' enabled='false'/>"
       "<Label name='text' width='60'/></HorizontalLayout>");
  Click(L"ok");
  Click(L"off");
  Click(L"text");
  EXPECT_EQ(seen, (std::vector<Seen>{{L"click", L"ok", 0}}));

  seen.clear();
  m_pm.OnButtonDown(Centre(L"ok"));
  m_pm.OnMouseMove({200, 100});
  EXPECT_FALSE(Get<CButtonUI>(L"ok", L"Button")->IsPushed()) << "dragged off";
  m_pm.OnButtonUp({200, 100});
  EXPECT_TRUE(seen.empty()) << "released elsewhere: no click";
}

// Clicking d2 sends its click, then d2's select change before d1's. A second click on the selected
// d2 sends only the click. The check box toggles on every click and ends selected, as it began.
// Selected(true, false) still unselects the group's other member but sends nothing.
TEST_F(Controls, OptionsOfAGroupSelectOneAndReportEachChange) {
  Load("<HorizontalLayout><Option name='d1' group='g' width='20' selected='true'/>"
       "<Option name='d2' group='g' width='20'/><Option name='d3' group='g' width='20'/>"
       "<CheckBox name='box' width='20' selected='true'/></HorizontalLayout>");
  Click(L"d2");
  EXPECT_EQ(seen, (std::vector<Seen>{{L"click", L"d2", 0}, {L"selectchanged", L"d2", 0}, {L"selectchanged", L"d1", 0}}));
  EXPECT_TRUE(Get<COptionUI>(L"d2", L"Option")->IsSelected());
  EXPECT_FALSE(Get<COptionUI>(L"d1", L"Option")->IsSelected());

  seen.clear();
  Click(L"d2");
  EXPECT_EQ(seen, (std::vector<Seen>{{L"click", L"d2", 0}})) << "a selected grouped option stays selected";

  seen.clear();
  Click(L"box");
  Click(L"box");
  EXPECT_EQ(seen, (std::vector<Seen>{{L"click", L"box", 0}, {L"selectchanged", L"box", 0},
                                     {L"click", L"box", 0}, {L"selectchanged", L"box", 0}}));
  // The check box is reached through the Option interface, which it must support.
  EXPECT_TRUE(Get<COptionUI>(L"box", L"Option")->IsSelected());

  seen.clear();
  Get<COptionUI>(L"d3", L"Option")->Selected(true, false);
  EXPECT_TRUE(seen.empty()) << "quiet selection";
  EXPECT_FALSE(Get<COptionUI>(L"d2", L"Option")->IsSelected());
}

// The combo starts with no selection (-1). Its list opens just below it, spanning y 30 to 90 (30
// plus dropboxsize's 60). Choosing the second item sends one itemselect with wParam 1 and shows
// that item's text. A press outside closes the list silently. Reselecting index 1 sends nothing,
// and index 3 is out of range for three items.
TEST_F(Controls, AComboOpensItsListOverTheWindowAndReportsTheChosenItem) {
  Load("<VerticalLayout><Combo name='lang' height='30' dropboxsize='0,60'>"
       "<ListLabelElement text='English' userdata='en' height='28'/>"
       "<ListLabelElement name='de' text='Deutsch' userdata='de' height='28'/>"
       "<ListLabelElement text='Français' userdata='fr' height='28'/></Combo><Control/></VerticalLayout>");
  auto* combo = Get<CComboUI>(L"lang", L"Combo");
  EXPECT_EQ(combo->GetCurSel(), -1);
  Click(L"lang");
  ASSERT_TRUE(combo->IsDropped());
  EXPECT_EQ(m_pm.GetOverlay()->GetPos(), (UiRect{0, 30, 300, 90})) << "below the box, as high as dropboxsize";
  Click(L"de");
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(seen, (std::vector<Seen>{{L"itemselect", L"lang", 1}}));
  EXPECT_EQ(combo->GetText(), L"Deutsch");

  seen.clear();
  Click(L"lang");
  Click(UiPoint{150, 150});
  EXPECT_FALSE(combo->IsDropped()) << "a press outside closes the list";
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(combo->SelectItem(1));
  EXPECT_TRUE(seen.empty()) << "no change, no notification";
  EXPECT_FALSE(combo->SelectItem(3));
}

// Link areas are only known after painting. "By installing, you agree to the " is 32 characters,
// so Privacy starts at 32 character widths. Its 7 letters and " and " put Terms at 44. The third
// click hits plain text. Each link sends its index as wParam.
TEST_F(Controls, LinksOfMarkedUpTextReportTheirIndex) {
  Load("<VerticalLayout><Text name='lic' height='20' showhtml='true' "
       "text='By installing, you agree to the {a}Privacy{/a} and {a}Terms{/a}'/><Control/></VerticalLayout>",
       {400, 100});
  Click(UiPoint{5, 5});
  EXPECT_TRUE(seen.empty()) << "before painting, no link area is known";
  Paint();
  const int cw = kittest::RecordingContext::kCharWidth;
  const int privacy = 32 * cw, terms = (32 + 7 + 5) * cw;
  Click(UiPoint{privacy + 3, 5});
  Click(UiPoint{terms + 3, 5});
  Click(UiPoint{2, 5});
  EXPECT_EQ(seen, (std::vector<Seen>{{L"link", L"lic", 0}, {L"link", L"lic", 1}}));
}

// "C:/Apps" plus End, '/' and 'X' gives "C:/Apps/X". Backspace leaves 8 characters, and two
// shift-lefts select 6 to 8. The pasted text loses its line break ("pZZZZZZ", 7 characters) and
// replaces "s/", giving 13 characters cut to the 12 of maxchar. Home then Delete removes the 'C'.
// Five text changes in all: '/', 'X', backspace, paste and delete.
TEST_F(Controls, AnEditTakesTypingKeysAndPaste) {
  Load("<VerticalLayout><Edit name='path' height='30' text='C:/Apps' maxchar='12'/><Control/></VerticalLayout>");
  auto* edit = Get<CEditUI>(L"path", L"Edit");
  Paint();
  Click(L"path");
  EXPECT_EQ(m_pm.GetFocus(), edit);
  m_pm.OnKeyDown(kKeyEnd, 0);
  m_pm.OnChar(L'/');
  m_pm.OnChar(L'X');
  EXPECT_EQ(edit->GetText(), L"C:/Apps/X");
  m_pm.OnKeyDown(kKeyBack, 0);
  m_pm.OnKeyDown(kKeyLeft, kModShift);
  m_pm.OnKeyDown(kKeyLeft, kModShift);
  EXPECT_EQ(edit->GetSel(), (std::pair<std::size_t, std::size_t>{6, 8}));
  m_pm.SetClipboardText(L"p\r\nZZZZZZ");
  m_pm.OnKeyDown(L'V', kModCtrl);
  EXPECT_EQ(edit->GetText(), L"C:/ApppZZZZZ") << "selection replaced, line break dropped, cut at maxchar";
  m_pm.OnKeyDown(kKeyHome, 0);
  m_pm.OnKeyDown(kKeyDelete, 0);
  EXPECT_EQ(edit->GetText(), L":/ApppZZZZZ");
  std::vector<Seen> want(5, Seen{L"textchanged", L"path", 0});
  EXPECT_EQ(seen, want);

  // A click places the caret at the nearest character boundary.
  Paint();
  const UiRect rc = edit->GetPos();
  // The press lands 2 pixels past the third character boundary, and the caret is expected at
  // boundary 3.
  m_pm.OnButtonDown({rc.left + 3 * kittest::RecordingContext::kCharWidth + 2, rc.top + 5});
  m_pm.OnButtonUp({rc.left + 3 * kittest::RecordingContext::kCharWidth + 2, rc.top + 5});
  EXPECT_EQ(edit->GetCaret(), 3u);

  // A read-only edit ignores typed characters.
  edit->SetReadOnly(true);
  m_pm.OnChar(L'q');
  EXPECT_EQ(edit->GetText(), L":/ApppZZZZZ");
}

// The manual clock is set on the loop of the thread that runs the test. A 100 ms timer gives two
// ticks in 250 ms (at 100 and 200), each a timer notification carrying its id 1697. Once the
// dialog is detached, 1000 more ms bring no further ticks.
TEST_F(Controls, ControlTimersTickAsTimerNotificationsOnTheManualClock) {
  std::thread([this] {
    CMessageLoop& loop = CMessageLoop::Current();
    loop.SetClock(std::make_shared<CManualUiClock>());
    Load("<VerticalLayout><Label name='ticker'/></VerticalLayout>");
    CControlUI* ticker = m_pm.FindControl(L"ticker");
    EXPECT_TRUE(m_pm.SetTimer(ticker, 1697, 100));
    loop.AdvanceClock(250);
    EXPECT_EQ(seen, (std::vector<Seen>{{L"timer", L"ticker", 1697}, {L"timer", L"ticker", 1697}}));
    // A control that goes away takes its timers with it.
    m_pm.AttachDialog(nullptr);
    loop.AdvanceClock(1000);
    EXPECT_EQ(seen.size(), 2u);
  }).join();
}

// The visible height is 200 minus insets of 10 and 10, which is 180, so 500 of content leaves a
// scroll range of 320. Content width is 300 minus both insets minus the 8-pixel bar, ending at
// 282. Two wheel notches scroll 60, and the next Layout moves the top label to 10 minus 60. A
// large wheel stops at 320, and after painting x 286 hits the bar.
TEST_F(Controls, AScrollingContainerMovesItsContentAndShowsItsBar) {
  Load("<VerticalLayout name='scroll' vscrollbar='true' inset='10,10,10,10'>"
       "<VerticalLayout name='content' height='500'><Label name='top' height='20'/></VerticalLayout>"
       "</VerticalLayout>");
  auto* scroll = kitcast<CContainerUI>(m_pm.FindControl(L"scroll"), L"Container");
  EXPECT_EQ(scroll->GetScrollRange(), 500 - 180);
  EXPECT_EQ(m_pm.FindControl(L"content")->GetPos(), (UiRect{10, 10, 282, 510})) << "8 pixels left for the bar";
  m_pm.OnWheel({100, 100}, -2);
  EXPECT_EQ(scroll->GetScrollPos(), 60);
  m_pm.Layout();
  EXPECT_EQ(m_pm.FindControl(L"top")->GetPos().top, 10 - 60);
  m_pm.OnWheel({100, 100}, -100);
  EXPECT_EQ(scroll->GetScrollPos(), 320) << "stops at the end";
  kittest::RecordingContext ctx;
  m_pm.Paint(ctx);
  EXPECT_EQ(m_pm.FindControl(UiPoint{286, 180})->GetClass(), L"ScrollBarUI");
}

// On a 200-pixel bar, a value of 40 out of 0 to 100 fills 80 pixels. A value of 140 is clamped to
// 100, which paints bar.png once across all 200 pixels. A value of -5 leaves nothing filled.
TEST_F(Controls, ProgressFillsItsShareAndStaysInRange) {
  Load("<VerticalLayout><Progress name='p' height='6' min='0' max='100' value='0' foreimage='bar.png'/>"
       "<Control/></VerticalLayout>",
       {200, 100});
  auto* bar = Get<CProgressUI>(L"p", L"Progress");
  bar->SetValue(40);
  EXPECT_EQ(bar->GetFilledRect(), (UiRect{0, 0, 80, 6}));
  bar->SetValue(140);
  EXPECT_EQ(bar->GetValue(), 100);
  kittest::RecordingContext ctx;
  m_pm.Paint(ctx);
  ASSERT_EQ(ctx.Find("image", L"bar.png").size(), 1u);
  EXPECT_EQ(ctx.Find("image", L"bar.png")[0].rc, (UiRect{0, 0, 200, 6}));
  bar->SetValue(-5);
  EXPECT_TRUE(bar->GetFilledRect().IsEmpty());
}

// The last image painted shows the button's state: normal at first, hot under the mouse, pushed
// while pressed, and disabled once it is no longer enabled.
TEST_F(Controls, ButtonsDrawTheImageOfTheirState) {
  Load("<HorizontalLayout><Button name='b' width='60' normalimage=\"file='n.png'\" hotimage=\"file='h.png'\" "
       "pushedimage=\"file='p.png'\" disabledimage=\"file='d.png'\"/></HorizontalLayout>");
  auto imageNow = [&] {
    kittest::RecordingContext ctx;
    m_pm.Paint(ctx);
    const auto images = ctx.Find("image");
    return images.empty() ? std::wstring() : images.back().detail;
  };
  EXPECT_EQ(imageNow(), L"n.png");
  m_pm.OnMouseMove(Centre(L"b"));
  EXPECT_EQ(imageNow(), L"h.png");
  m_pm.OnButtonDown(Centre(L"b"));
  EXPECT_EQ(imageNow(), L"p.png");
  m_pm.OnButtonUp(Centre(L"b"));
  m_pm.FindControl(L"b")->SetEnabled(false);
  EXPECT_EQ(imageNow(), L"d.png");
}

}  // namespace

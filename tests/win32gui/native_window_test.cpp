// Win32 windows: system messages become the interface's events, painting reaches the back buffer,
// and the wait ends on events, deadlines and wakes.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "pixels.h"
#include "platform/native_window.h"

namespace {

using platform::Event;
using platform::EventType;
using platform::MouseButton;
using platform::WaitResult;
using Clock = std::chrono::steady_clock;

// Shared by SetUp, which finds the raw HWND through it, and by tests that look the window up by
// class. Once the window is destroyed, the class must no longer be found.
const wchar_t kClass[] = L"QM_UI_Frame_kitwin_test";

// Each test gets a native window system, one 120 by 90 window, its HWND for posting raw Win32
// messages, and every delivered event in arrival order.
class Win32Window : public ::testing::Test {
 protected:
  void SetUp() override {
    system = platform::OpenWindowSystem(platform::WindowBackend::Native);
    ASSERT_TRUE(system);
    window = Make(kClass, 120, 90);
    ASSERT_TRUE(window);
    // The raw handle lets tests post system messages straight to the window, bypassing the
    // platform interface.
    hwnd = FindWindowW(kClass, nullptr);
    ASSERT_TRUE(hwnd);
    // Records every event; the painting test replaces this handler with one that also draws.
    window->SetHandler([this](const Event& e) { events.push_back(e); });
  }
  // The owner is passed only for the owned window in the centring test; otherwise the window has
  // none.
  std::unique_ptr<platform::NativeWindow> Make(const wchar_t* cls, int w, int h, platform::NativeWindow* owner = nullptr) {
    platform::WindowOptions o;
    o.className = cls;
    o.title = L"kit test";
    o.width = w;
    o.height = h;
    o.owner = owner;
    return system->NewWindow(o);
  }
  // Delivers what is pending without waiting.
  void Pump() {
    // A deadline of now never blocks. Wait returns Events while it dispatched something, and any
    // other result ends the loop once the queue is empty.
    while (system->Wait(Clock::now()) == WaitResult::Events) {
    }
  }
  std::vector<EventType> Types() const {
    std::vector<EventType> t;
    for (const Event& e : events) t.push_back(e.type);
    return t;
  }
  // Used where the backend may add events around the one under test, so neither order nor count is
  // checked.
  bool Saw(EventType t) const {
    for (const Event& e : events)
      if (e.type == t) return true;
    return false;
  }

  std::unique_ptr<platform::WindowSystem> system;
  std::unique_ptr<platform::NativeWindow> window;
  HWND hwnd = nullptr;
  std::vector<Event> events;
};

TEST_F(Win32Window, CloseIsAnEventAndTheWindowStays) {
  // The close request must arrive as exactly one Close event and leave the HWND alive. Only
  // resetting the NativeWindow destroys it and frees the class name.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(system->Wait(Clock::now() + std::chrono::seconds(10)), WaitResult::Events);
  EXPECT_EQ(Types(), std::vector<EventType>{EventType::Close});
  EXPECT_TRUE(IsWindow(hwnd));
  window.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(platform::FindWindowByClass(kClass));
}

TEST_F(Win32Window, InputMessagesMapOntoEvents) {
  // Packs x = 10 into the low word and y = 20 into the high word: the position each mouse case
  // expects in e.pos.
  const LPARAM at = MAKELPARAM(10, 20);
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<EventType> want;
    MouseButton button;
  } cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, at, {EventType::MouseDown}, MouseButton::Left},
      {WM_LBUTTONUP, 0, at, {EventType::MouseUp}, MouseButton::Left},
      {WM_RBUTTONDOWN, MK_RBUTTON, at, {EventType::MouseDown}, MouseButton::Right},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, at, {EventType::MouseDown, EventType::MouseDoubleClick}, MouseButton::Left},
      {WM_MOUSEMOVE, 0, at, {EventType::MouseMove}, MouseButton::None},
      {WM_KEYDOWN, VK_RETURN, 0, {EventType::KeyDown}, MouseButton::None},
      {WM_KEYUP, 'A', 0, {EventType::KeyUp}, MouseButton::None},
      {WM_CHAR, L'\r', 0, {}, MouseButton::None},  // control characters come as keys only
  };
  // Each posted message is checked in isolation: events are cleared first and the queue is drained
  // before comparing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg);
    events.clear();
    PostMessageW(hwnd, c.msg, c.wParam, c.lParam);
    Pump();
    std::vector<EventType> got;
    for (const Event& e : events)
      if (e.type != EventType::MouseLeave) got.push_back(e.type);
    ASSERT_EQ(got, c.want);
    if (c.want.empty()) continue;
    const Event& e = events.front();
    // Cases are told apart by lParam: mouse messages carry `at`, key messages carry 0 with the key
    // code in wParam. For a double click, the first event is the MouseDown.
    if (c.lParam == at) {
      EXPECT_EQ(e.pos.x, 10);
      EXPECT_EQ(e.pos.y, 20);
      EXPECT_EQ(e.button, c.button);
    } else {
      EXPECT_EQ(e.key, static_cast<int>(c.wParam));
    }
  }
}

TEST_F(Win32Window, TypedTextJoinsSurrogatePairs) {
  // Posts 'a' and then the high and low halves of one UTF-16 surrogate pair as three separate
  // WM_CHAR messages.
  for (wchar_t c : std::wstring(L"a\xD83D\xDE00"))
    PostMessageW(hwnd, WM_CHAR, c, 0);
  Pump();
  std::wstring typed;
  for (const Event& e : events)
    if (e.type == EventType::Text) typed += e.text;
  EXPECT_EQ(typed, L"a\xD83D\xDE00");
  // Three messages but two Text events: the high half is held until the low half arrives.
  ASSERT_EQ(events.size(), 2u);  // "a", then the pair as one event
}

TEST_F(Win32Window, ShowingPaintsThroughExposeIntoTheBackBuffer) {
  window->SetHandler([this](const Event& e) {
    events.push_back(e);
    if (e.type != EventType::Expose) return;
    // BeginPaint with the exposed area must be paired with EndPaint before the handler returns.
    platform::Canvas& c = window->BeginPaint(e.area);
    // The whole client area is filled red, then x 60 to 120 blue. So pixel (10,10) must read
    // opaque red and (100,80) opaque blue in the snapshot.
    c.FillRect({0, 0, 120, 90}, 0xFFFF0000);
    c.FillRect({60, 0, 120, 90}, 0xFF0000FF);
    window->EndPaint();
  });
  window->Show(true);
  EXPECT_TRUE(window->IsVisible());
  Pump();
  ASSERT_TRUE(Saw(EventType::Expose));
  const platform::Image img = window->Snapshot();
  EXPECT_TRUE(drawtest::Near(drawtest::PixelAt(img, 10, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(drawtest::Near(drawtest::PixelAt(img, 100, 80), {0, 0, 255, 255}));
  // Only the invalidated part is painted again.
  events.clear();
  // Marks only the 30 by 30 corner dirty; every Expose that follows must report an area ending at
  // x = 30.
  window->Invalidate({0, 0, 30, 30});
  Pump();
  ASSERT_TRUE(Saw(EventType::Expose));
  for (const Event& e : events) {
    if (e.type == EventType::Expose) {
      EXPECT_EQ(e.area.right, 30);
    }
  }
}

TEST_F(Win32Window, WaitEndsAtTheDeadlineOrWhenWoken) {
  // Nothing is pending, so a deadline of now must report Timeout rather than Events.
  EXPECT_EQ(system->Wait(Clock::now()), WaitResult::Timeout);
  // A wake made before waiting is kept: the Wait with no deadline must return Woken at once
  // instead of blocking.
  system->Wake();
  EXPECT_EQ(system->Wait(std::nullopt), WaitResult::Woken);
  // The wake may land before or during the wait; in either case the wait must end as Woken.
  std::thread other([this] { system->Wake(); });
  EXPECT_EQ(system->Wait(std::nullopt), WaitResult::Woken);
  other.join();
}

TEST_F(Win32Window, DisabledWindowsGetNoInputButStillHearClose) {
  window->SetEnabled(false);
  EXPECT_FALSE(window->IsEnabled());
  // The mouse press on the disabled window must be dropped, while the close that follows must
  // still come through as the only event.
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Types(), std::vector<EventType>{EventType::Close});
}

TEST_F(Win32Window, MinimiseRestoreAndCentreOnTheOwner) {
  window->Show(true);
  window->Minimize();
  EXPECT_TRUE(window->IsMinimized());
  window->Restore();
  EXPECT_FALSE(window->IsMinimized());
  EXPECT_TRUE(window->IsVisible());

  window->Move(100, 100);
  Pump();
  EXPECT_TRUE(Saw(EventType::Moved));
  auto child = Make(L"QM_kitwin_child", 40, 30, window.get());
  ASSERT_TRUE(child);
  child->CenterOnOwner();
  const platform::Rect f = child->Frame();
  // The owner sits at (100,100) and is 120 by 90, so the 40 by 30 child must land at left 100 + 40
  // = 140 and top 100 + 30 = 130.
  EXPECT_EQ(f.left, 100 + (120 - 40) / 2);
  EXPECT_EQ(f.top, 100 + (90 - 30) / 2);
  EXPECT_EQ(f.Width(), 40);
}

TEST_F(Win32Window, AnActivationRequestRestoresTheWindowWithAnActivateEvent) {
  window->Show(true);
  window->Minimize();
  Pump();
  events.clear();
  EXPECT_TRUE(platform::FindWindowByClass(kClass));
  // Activation by class name must both restore the minimised window and deliver an Activate event.
  EXPECT_TRUE(platform::ActivateWindowByClass(kClass));
  Pump();
  EXPECT_TRUE(Saw(EventType::Activate));
  EXPECT_FALSE(window->IsMinimized());
  EXPECT_TRUE(window->IsVisible());
}

TEST_F(Win32Window, TitleIconAndClipboard) {
  window->SetTitle(L"\u4e2d\u6587 title");
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  EXPECT_STREQ(title, L"\u4e2d\u6587 title");
  // A 2 by 2 icon with ARGB pixels: one opaque, one half-transparent, one fully transparent.
  platform::Image icon{2, 2, {0xFFFF0000, 0x80800000, 0, 0xFF00FF00}};
  window->SetIcon(icon);
  // WM_GETICON returns a nonzero handle only when a big icon is set.
  EXPECT_TRUE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
  system->SetClipboardText(L"copied \u00e9");
  // value_or maps an absent clipboard text to an empty string, so the comparison still fails
  // cleanly.
  EXPECT_EQ(system->ClipboardText().value_or(L""), L"copied \u00e9");
}

}  // namespace

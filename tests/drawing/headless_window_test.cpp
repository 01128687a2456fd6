// The headless window system: events, painting, waits and nested loops, with no display.
#include <gtest/gtest.h>

#include <thread>

#include "pixels.h"
#include "platform/native_window.h"

namespace {

using platform::Event;
using platform::EventType;
using platform::WaitResult;
using Clock = std::chrono::steady_clock;

// Logs every event the window delivers, in order. also runs after the event is logged, so a test
// can act on it and still see it recorded.
struct Recorder {
  std::vector<Event> events;
  std::function<void(const Event&)> also;
  std::function<void(const Event&)> handler() {
    // Captures this, so the Recorder must outlive the handler. The fixture owns both for the whole
    // test.
    return [this](const Event& e) {
      events.push_back(e);
      if (also) also(e);
    };
  }
  std::vector<EventType> types() const {
    std::vector<EventType> t;
    for (const Event& e : events) t.push_back(e.type);
    return t;
  }
};

class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless backend needs no display. A failed ASSERT in SetUp stops the test before it
    // uses the null pointers.
    system = platform::OpenWindowSystem(platform::WindowBackend::Headless);
    ASSERT_TRUE(system);
    platform::WindowOptions o;
    o.width = 100;
    o.height = 80;
    window = system->NewWindow(o);
    ASSERT_TRUE(window);
    window->SetHandler(rec.handler());
  }
  // Drains what is pending without waiting.
  void Pump() {
    // A deadline of now means Wait dispatches what is queued and returns Events while it delivered
    // something. The loop ends on Timeout or Woken.
    while (system->Wait(Clock::now()) == WaitResult::Events) {
    }
  }
  Event Mouse(EventType t, int x, int y) {
    Event e;
    e.type = t;
    e.pos = {x, y};
    e.button = platform::MouseButton::Left;
    return e;
  }

  std::unique_ptr<platform::WindowSystem> system;
  std::unique_ptr<platform::NativeWindow> window;
  Recorder rec;
};

TEST_F(HeadlessWindow, ShowingPaintsThroughExposeAfterInput) {
  rec.also = [this](const Event& e) {
    if (e.type != EventType::Expose) return;
    platform::Canvas& c = window->BeginPaint(e.area);
    c.FillRect({0, 0, 100, 80}, 0xFF336699);
    window->EndPaint();
  };
  Pump();
  EXPECT_TRUE(rec.events.empty());  // hidden: nothing to paint
  // Input injected while hidden is still delivered, ahead of the Activate and Expose that showing
  // produces.
  window->Inject(Mouse(EventType::MouseMove, 5, 6));
  window->Show(true);
  Pump();
  ASSERT_EQ(rec.types(), (std::vector{EventType::MouseMove, EventType::Activate, EventType::Expose}));
  EXPECT_EQ(rec.events[0].pos.x, 5);
  EXPECT_EQ(rec.events[2].area.Width(), 100);
  EXPECT_TRUE(drawtest::Near(drawtest::PixelAt(window->Snapshot(), 50, 40), {0x33, 0x66, 0x99, 255}));

  // Two invalidations become one expose of their union, clipped to the window; painting stays inside.
  rec.events.clear();
  rec.also = [this](const Event& e) {
    window->BeginPaint(e.area).FillRect({0, 0, 100, 80}, 0xFFFF0000);
    window->EndPaint();
  };
  window->Invalidate({10, 10, 20, 20});
  // The union of {10, 10, 20, 20} and {30, 5, 200, 15} is {10, 5, 200, 20}, and clipping to the
  // 100-wide window gives {10, 5, 100, 20}.
  window->Invalidate({30, 5, 200, 15});
  Pump();
  ASSERT_EQ(rec.types(), std::vector{EventType::Expose});
  const platform::Rect a = rec.events[0].area;
  EXPECT_EQ((std::vector{a.left, a.top, a.right, a.bottom}), (std::vector{10, 5, 100, 20}));
  const platform::Image img = window->Snapshot();
  // The handler fills the whole canvas, but only the exposed area changes: (15, 15) turns red and
  // (15, 40) keeps the earlier blue-grey.
  EXPECT_EQ(drawtest::PixelAt(img, 15, 15).r, 255);
  EXPECT_EQ(drawtest::PixelAt(img, 15, 40).r, 0x33);

  rec.events.clear();
  // A minimized window gets no Expose for its invalidation. Restoring it brings an Activate and
  // then the Expose.
  window->Minimize();
  window->Invalidate({0, 0, 10, 10});
  Pump();
  EXPECT_TRUE(rec.events.empty());
  window->Restore();
  Pump();
  EXPECT_EQ(rec.types(), (std::vector{EventType::Activate, EventType::Expose}));
}

TEST_F(HeadlessWindow, WaitEndsAtTheDeadlineOrWhenWoken) {
  // With nothing queued and no wake, a 5 ms deadline ends in Timeout.
  EXPECT_EQ(system->Wait(Clock::now() + std::chrono::milliseconds(5)), WaitResult::Timeout);
  std::thread waker([this] { system->Wake(); });
  EXPECT_EQ(system->Wait(std::nullopt), WaitResult::Woken);
  waker.join();
  system->Wake();  // a wake before the wait is not lost
  EXPECT_EQ(system->Wait(std::nullopt), WaitResult::Woken);
}

TEST_F(HeadlessWindow, DisabledWindowsGetNoInputButStillHearClose) {
  // A disabled window drops both the mouse and the key input, but Close still reaches the handler.
  window->SetEnabled(false);
  window->Inject(Mouse(EventType::MouseDown, 1, 1));
  Event key;
  key.type = EventType::KeyDown;
  key.key = platform::key::kReturn;
  window->Inject(key);
  Event close;
  close.type = EventType::Close;
  window->Inject(close);
  Pump();
  EXPECT_EQ(rec.types(), std::vector{EventType::Close});
  EXPECT_FALSE(window->IsEnabled());
}

TEST_F(HeadlessWindow, NestedLoopTakesTheFollowingEventsAndTheOuterGoesOn) {
  // A modal loop inside the first click's handler sees the second click, then the outer the third.
  std::vector<std::pair<int, int>> seen;  // depth, x
  int depth = 0;
  // The first click's handler runs a nested Wait, which dispatches the second click at depth 1.
  // The third click is injected after the outer Wait returns, so it arrives at depth 0.
  rec.also = [&](const Event& e) {
    seen.emplace_back(depth, e.pos.x);
    if (e.pos.x == 1) {
      ++depth;
      system->Wait(Clock::now());
      --depth;
    }
  };
  for (int x : {1, 2}) window->Inject(Mouse(EventType::MouseDown, x, 0));
  system->Wait(Clock::now());
  window->Inject(Mouse(EventType::MouseDown, 3, 0));
  Pump();
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 3}}));
}

TEST_F(HeadlessWindow, AHandlerMayDestroyItsWindow) {
  window->Inject(Mouse(EventType::MouseDown, 1, 1));
  window->Inject(Mouse(EventType::MouseUp, 1, 1));
  int calls = 0;
  rec.also = [&](const Event&) {
    ++calls;
    // Resetting the unique_ptr destroys the window from inside its own handler. The queued MouseUp
    // goes with it, so the handler runs once.
    window.reset();
  };
  Pump();
  EXPECT_EQ(calls, 1);  // the second event went with the window
}

TEST_F(HeadlessWindow, CentresOnItsOwnerOrTheScreen) {
  platform::WindowOptions o;
  o.width = 20;
  o.height = 10;
  // The owner at (100, 100) is 100x80 and the child is 20x10, so centring gives left 100 + (100 -
  // 20) / 2 = 140 and top 100 + (80 - 10) / 2 = 135.
  o.owner = window.get();
  window->Move(100, 100);
  auto child = system->NewWindow(o);
  child->CenterOnOwner();
  EXPECT_EQ(child->Frame().left, 140);
  EXPECT_EQ(child->Frame().top, 135);
  // When the owner is minimized, the child centres on the work area instead.
  window->Minimize();
  child->CenterOnOwner();
  const platform::Rect screen = system->WorkArea();
  EXPECT_EQ(child->Frame().left, screen.left + (screen.Width() - 20) / 2);
  // Text set on the clipboard must read back unchanged. value_or turns a missing value into a
  // mismatch rather than a crash.
  system->SetClipboardText(L"copied");
  EXPECT_EQ(system->ClipboardText().value_or(L""), L"copied");
}

}  // namespace

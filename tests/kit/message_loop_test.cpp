// The per-thread loop: posted messages from other threads, timers on a manual clock, nested runs.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "kit/message_loop.h"

namespace {

// Registers with the loop on construction and unregisters on destruction, so posts to its handle
// fail afterwards. Each message is recorded, then passed to onMessage if one is set.
struct Recorder : IMessageTarget {
  explicit Recorder(CMessageLoop& loop) : loop(loop), handle(loop.Register(*this)) {}
  ~Recorder() override { loop.Unregister(handle); }
  void HandlePostedMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    messages.push_back({message, wParam, lParam});
    if (onMessage) onMessage(message, wParam);
  }
  struct Got {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };
  CMessageLoop& loop;
  UiWindowHandle handle;
  std::vector<Got> messages;
  std::function<void(unsigned, std::uintptr_t)> onMessage;
};

// Each test gets a fresh thread, so its loop starts empty.
template <class F>
void OnUiThread(F body) {
  // CMessageLoop::Current is per thread, so the body gets a loop that no other test has touched.
  std::thread t(body);
  t.join();
}

TEST(MessageLoop, MessagesPostedFromManyThreadsArriveInOrderPerThread) {
  OnUiThread([] {
    CMessageLoop& loop = CMessageLoop::Current();
    Recorder window(loop);
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
      posters.emplace_back([&, t] {
        // Each poster sends its own message number, with wParam counting 0, 1, 2 and so on.
        for (int i = 0; i < kEach; ++i) EXPECT_TRUE(CMessageLoop::PostMessage(window.handle, kUiMsgUser + t, i));
      });
    // The loop sleeps while the queue is empty and wakes for each post.
    loop.RunUntil([&] { return window.messages.size() == kThreads * kEach; });
    for (auto& p : posters) p.join();
    std::map<unsigned, std::uintptr_t> next;
    // The map starts each message at 0, so every poster's values must arrive exactly in sequence.
    for (const auto& m : window.messages) EXPECT_EQ(m.wParam, next[m.message]++);
    EXPECT_EQ(next.size(), static_cast<std::size_t>(kThreads));
  });
}

TEST(MessageLoop, PostsToAClosedWindowFailOrAreDropped) {
  OnUiThread([] {
    CMessageLoop& loop = CMessageLoop::Current();
    UiWindowHandle gone;
    {
      Recorder window(loop);
      gone = window.handle;
      // IsWindowThread is true only on the thread that registered the handle.
      EXPECT_TRUE(CMessageLoop::IsWindowThread(gone));
      std::thread([&] { EXPECT_FALSE(CMessageLoop::IsWindowThread(gone)); }).join();
    }
    // Both an unregistered handle and handle 0 are refused.
    EXPECT_FALSE(CMessageLoop::PostMessage(gone, kUiMsgUser));
    EXPECT_FALSE(CMessageLoop::PostMessage(0, kUiMsgUser));
    Recorder other(loop);
    EXPECT_NE(other.handle, gone) << "handles are never reused";
    int ran = 0;
    // PostTask queues a closure for the window's thread, and PumpPending runs it without waiting.
    EXPECT_TRUE(CMessageLoop::PostTask(other.handle, [&] { ++ran; }));
    EXPECT_TRUE(loop.PumpPending());
    EXPECT_EQ(ran, 1);
  });
}

TEST(MessageLoop, TimersFireInDueOrderAsTheManualClockAdvances) {
  OnUiThread([] {
    CMessageLoop& loop = CMessageLoop::Current();
    // The manual clock starts at 1000 ms and moves only through AdvanceClock.
    auto clock = std::make_shared<CManualUiClock>(1000);
    loop.SetClock(clock);
    std::vector<std::pair<char, std::uint64_t>> fired;
    int a = 0, b = 0;
    // A is first due at 2000. B is due at 1300, 1600 and 1900, and stops itself at 1900.
    loop.SetTimer(&a, 1, 1000, [&] { fired.push_back({'A', clock->NowMs()}); });
    loop.SetTimer(&b, 7, 300, [&] {
      fired.push_back({'B', clock->NowMs()});
      if (clock->NowMs() >= 1900) loop.KillTimer(&b, 7);  // a handler may stop its own timer
    });
    loop.AdvanceClock(999);
    EXPECT_TRUE(loop.PumpPending()) << "nothing due: the loop does not wait on a manual clock";
    // The clock goes from 1999 to 3499. Handlers see the clock at each due time, not at 3499, and
    // fire in due order.
    loop.AdvanceClock(1500);
    const std::vector<std::pair<char, std::uint64_t>> want = {{'B', 1300}, {'B', 1600}, {'B', 1900},
                                                              {'A', 2000}, {'A', 3000}};
    EXPECT_EQ(fired, want);
    EXPECT_FALSE(loop.HasTimer(&b, 7));
    EXPECT_TRUE(loop.HasTimer(&a, 1));

    // Setting a running timer again restarts its period; killing an owner's timers stops them all.
    loop.SetTimer(&a, 1, 500, [&] { fired.push_back({'a', clock->NowMs()}); });
    loop.SetTimer(&a, 2, 400, [&] { fired.push_back({'c', clock->NowMs()}); });
    fired.clear();
    loop.AdvanceClock(450);
    EXPECT_EQ(fired, (std::vector<std::pair<char, std::uint64_t>>{{'c', 3899}}));
    // Both of a's timers are removed, so the next 10000 ms add nothing.
    loop.KillTimers(&a);
    loop.AdvanceClock(10000);
    EXPECT_EQ(fired.size(), 1u);
  });
}

TEST(MessageLoop, ModalRunsNestAndEachEndsOnItsOwnCondition) {
  OnUiThread([] {
    CMessageLoop& loop = CMessageLoop::Current();
    Recorder outer(loop), inner(loop), owner(loop);
    std::vector<std::string> trace;
    bool outerClosed = false, innerClosed = false;
    // owner opens "outer" modally; outer's handler opens "inner" modally; inner closes itself,
    // then outer closes, and only then does the owner's handler go on.
    owner.onMessage = [&](unsigned, std::uintptr_t) {
      trace.push_back("owner opens outer");
      CMessageLoop::PostMessage(outer.handle, kUiMsgUser + 1);
      EXPECT_TRUE(loop.RunUntil([&] { return outerClosed; }));
      trace.push_back("owner continues");
    };
    outer.onMessage = [&](unsigned message, std::uintptr_t) {
      if (message == kUiMsgUser + 1) {
        trace.push_back("outer opens inner");
        CMessageLoop::PostMessage(inner.handle, kUiMsgUser + 2);
        EXPECT_TRUE(loop.RunUntil([&] { return innerClosed; }));
        trace.push_back("inner returned");
        outerClosed = true;
      } else {
        trace.push_back("outer got a message while inner ran");
      }
    };
    inner.onMessage = [&](unsigned, std::uintptr_t) {
      trace.push_back("inner runs");
      // This message reaches outer during inner's nested run, so outer's handler runs inside it.
      CMessageLoop::PostMessage(outer.handle, kUiMsgUser + 3);  // handled by the inner run
      // A second message to inner, so its run can close on the second delivery.
      CMessageLoop::PostMessage(inner.handle, 0);
      innerClosed = innerClosed || inner.messages.size() == 2;
    };
    CMessageLoop::PostMessage(owner.handle, kUiMsgUser);
    // The outer run ends once all seven trace entries are recorded.
    loop.RunUntil([&] { return trace.size() >= 7; });
    const std::vector<std::string> want = {"owner opens outer",  "outer opens inner",
                                           "inner runs",         "outer got a message while inner ran",
                                           "inner runs",         "inner returned",
                                           "owner continues"};
    EXPECT_EQ(trace, want);
  });
}

TEST(MessageLoop, AQuitEndsNestedRunsAndReachesTheOutermost) {
  OnUiThread([] {
    CMessageLoop& loop = CMessageLoop::Current();
    Recorder window(loop);
    bool nestedResult = true;
    window.onMessage = [&](unsigned, std::uintptr_t) {
      // The nested run cannot end by its condition. The quit ends it with false, and the outer Run
      // then returns 42.
      loop.PostQuitMessage(42);
      nestedResult = loop.RunUntil([] { return false; });
    };
    CMessageLoop::PostMessage(window.handle, kUiMsgUser);
    EXPECT_EQ(loop.Run(), 42);
    EXPECT_FALSE(nestedResult) << "the modal run ends and leaves the quit to the outer run";
    EXPECT_TRUE(loop.PumpPending()) << "the quit was taken by the outer run";
  });
}

TEST(MessageLoop, AWaitingLoopWakesForAPostFromAnotherThread) {
  OnUiThread([] {
    CMessageLoop& loop = CMessageLoop::Current();
    Recorder window(loop);
    // The idle handler sets waiting only once the loop has nothing queued. The poster posts after
    // that, so the message must wake a waiting loop.
    std::atomic<bool> waiting{false};
    std::thread poster([&] {
      while (!waiting) std::this_thread::yield();
      CMessageLoop::PostMessage(window.handle, kUiMsgUser + 9, 5);
    });
    loop.AddIdleHandler(&waiting, [&] { waiting = true; });
    loop.RunUntil([&] { return !window.messages.empty(); });
    loop.RemoveIdleHandler(&waiting);
    // The poster is joined before checking, so its post has finished.
    poster.join();
    EXPECT_EQ(window.messages[0].message, kUiMsgUser + 9);
  });
}

}  // namespace

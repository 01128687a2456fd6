// The start-up animation window on a UI thread of its own, driven from the test thread: the
// product start through a stand-in launcher, the pause on the manual clock, the error box.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "kit/automation.h"
#include "kit/language_file.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"
#include "telemetry/event_recorder.h"
#include "ui/alient_wnd.h"
#include "ui/message_box_wnd.h"

namespace {

// Tells the test when the window deleted itself.
class TrackedAlientWnd : public CAlientWnd {
 public:
  // The tests compare the launcher's recorded call with these fixed arguments: mode 1 from the
  // first, the quoted path from the second and the empty quoted string from the last. `duration`
  // is passed through unchanged.
  TrackedAlientWnd(int duration, std::atomic<bool>& gone)
      : CAlientWnd(1, L"\"/opt/demo/demo\"", L"1.2.3", L"Demo", duration, LANGUAGE_GERMAN, L"\"\""), m_gone(gone) {}
  // Setting the flag lets the test thread see when the window has deleted itself. The flag lives
  // in the fixture, so it outlives the window.
  ~TrackedAlientWnd() override { m_gone = true; }

 private:
  // An atomic, because the UI thread writes it and the test thread reads it without a lock.
  std::atomic<bool>& m_gone;
};

// The arguments the launcher was called with. `mode` starts at -1, so a launcher that never ran
// cannot pass the check for mode 1.
struct LaunchCall {
  std::wstring main, second;
  int mode = -1;
};

class AlientWnd : public ::testing::Test {
 protected:
  // Every case needs the skin archive in the paint manager before a window is built; the ASSERT
  // ends the case here if the resource cannot be loaded.
  void SetUp() override {
    const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(skin.data, skin.size));
  }
  void TearDown() override {
    // A failed case may leave the window open: close it so its thread ends.
    if (m_handle) CMessageLoop::PostMessage(m_handle, kUiMsgClose);
    // Joining waits until `Show` has returned on the UI thread. `Term` comes after, so the paint
    // manager is not torn down while that thread may still use it.
    if (m_ui.joinable()) m_ui.join();
    CPaintManagerUI::Term();
  }

  // Shows the window on its own thread with a launcher that answers `result`; returns once the
  // window exists (the launcher runs on its worker, which the window starts when it is made).
  CAlientWnd* Show(int duration, int result, std::shared_future<void> release = {}) {
    // The promise is fulfilled from inside the launcher, so `Show` returns only after the worker
    // has called it.
    std::promise<void> created;
    auto createdFuture = created.get_future();
    auto* window = new TrackedAlientWnd(duration, m_gone);
    // The move-only promise is held through a `shared_ptr`, so the lambda that captures it can
    // still be copied.
    window->SetLauncher([this, result, release, created = std::make_shared<std::promise<void>>(std::move(created))](
                            std::wstring main, int mode, std::wstring second) {
      // `m_call` is written before `set_value`, and the promise and future order the two. The test
      // thread may therefore read `m_call` as soon as `createdFuture.wait()` returns.
      m_call = {main, second, mode};
      created->set_value();
      // A default `shared_future` is not valid, so without a `release` the worker answers at once.
      // With one, it blocks until the test sets the promise.
      if (release.valid()) release.wait();
      return result;
    });
    // The message loop and its clock belong to the calling thread through
    // `CMessageLoop::Current()`. The headless backend and the manual clock are therefore set up on
    // the thread that runs `Show`.
    m_ui = std::thread([window] {
      ASSERT_TRUE(UseWindowBackend(platform::WindowBackend::Headless));
      CMessageLoop::Current().SetClock(std::make_shared<CManualUiClock>());
      window->Show();
    });
    // The window starts its worker when it is made, so once the launcher has run, `GetHWND`
    // returns the handle of an existing window.
    createdFuture.wait();
    // Kept so that `TearDown` can post a close if a case fails while the window is still open.
    m_handle = window->GetHWND();
    return window;
  }
  // Waits on the window's thread until the worker's answer has arrived.
  static std::optional<int> LaunchResult(CUiAutomation& ui, CAlientWnd& window) {
    // `LaunchResult` must be read on the UI thread, so each attempt runs through `ui.Run`. After
    // 1000 attempts without an answer the result stays empty, and the caller's `ASSERT_EQ` fails.
    std::optional<int> result;
    for (int i = 0; i < 1000 && !result; ++i) {
      ui.Run([&](const CUiAutomation::Report& report) {
        result = window.LaunchResult();
        report(true);
      });
      if (!result) std::this_thread::yield();
    }
    return result;
  }
  // Reads the picture on the UI thread. It dereferences `FindControl` directly, so the skin must
  // contain `foreImage`.
  static std::wstring ForeImage(CUiAutomation& ui, CAlientWnd& window) {
    std::wstring image;
    ui.Run([&](const CUiAutomation::Report& report) {
      image = window.FindControl(L"foreImage")->GetBkImage();
      report(true);
    });
    return image;
  }

  std::thread m_ui;
  UiWindowHandle m_handle = 0;
  std::atomic<bool> m_gone{false};
  LaunchCall m_call;  // written by the worker before it signals
  // Collects the telemetry events recorded during the case; the cases compare the whole list.
  telemetry::ScopedEventRecorder m_events;
};

// Launcher result 0 is the successful start.
TEST_F(AlientWnd, StartsTheProductAndClosesAfterTheDuration) {
  CAlientWnd* window = Show(3, 0);
  EXPECT_EQ(m_call.main, L"\"/opt/demo/demo\"");
  EXPECT_EQ(m_call.mode, 1);
  EXPECT_EQ(m_call.second, L"\"\"");
  CUiAutomation ui(*window);
  ASSERT_EQ(LaunchResult(ui, *window), 0);
  EXPECT_EQ(window->GetWindowRect().Width(), 320) << "sized by transWnd.xml";
  // A duration of 3 closes the window at 3000 ms on the manual clock. It is still open at 2999 ms,
  // and the one further millisecond below ends it.
  EXPECT_TRUE(ui.AdvanceClock(2999));
  EXPECT_TRUE(ui.Read(L"foreImage").has_value()) << "still open just before the duration";
  EXPECT_FALSE(m_gone);
  EXPECT_TRUE(ui.AdvanceClock(1));
  // `join` returns only after `Show` has returned on the UI thread, which is when `m_gone` can be
  // checked.
  m_ui.join();
  EXPECT_TRUE(m_gone) << "Show returns with the window deleted";
  // A successful start records no telemetry at all.
  EXPECT_TRUE(m_events.events().empty());
}

// Launcher result -1 is the failed start.
TEST_F(AlientWnd, AFailedStartIsReportedAndExplainedBeforeTheWindowCloses) {
  CAlientWnd* window = Show(3, -1);
  CUiAutomation ui(*window);
  MessageBoxWnd* box = nullptr;
  // The box appears only after the worker's answer reaches the UI thread, so it is polled the same
  // way as `LaunchResult`.
  for (int i = 0; i < 1000 && !box; ++i) {
    ui.Run([&](const CUiAutomation::Report& report) {
      box = window->ErrorBox();
      report(true);
    });
    if (!box) std::this_thread::yield();
  }
  ASSERT_NE(box, nullptr) << "the error box is shown";
  const std::vector<telemetry::RecordedEvent> want = {{"Other", "FlowError", "DL019", false}};
  EXPECT_EQ(m_events.events(), want);

  CUiAutomation boxUi(*box);
  // The window was made with `LANGUAGE_GERMAN`, so the expected button text comes from the German
  // language file's `ConfirmText` entry.
  const auto german = LoadLanguageFile(L"language\\language_german.xml");
  ASSERT_TRUE(german && german->messagePage);
  EXPECT_EQ(boxUi.Read(L"btn_yes")->text, *FindLanguageText(*german->messagePage, L"ConfirmText"))
      << "the box speaks the window's language";
  // The box offers only the yes button.
  EXPECT_FALSE(boxUi.Read(L"btn_no")->visible);
  // Ten seconds is far past the three-second duration; while the box is open, the clock alone must
  // not close the window.
  EXPECT_TRUE(ui.AdvanceClock(10000));
  EXPECT_FALSE(m_gone) << "the window waits for the box, not for the duration";
  // Confirming the box is what lets the window close; `join` then waits for `Show` to return.
  EXPECT_TRUE(boxUi.Click(L"btn_yes"));
  m_ui.join();
  EXPECT_TRUE(m_gone);
}

TEST_F(AlientWnd, StepsThroughTheTwentyOneFramesEveryFiftyMilliseconds) {
  // A duration of 60 keeps the window open through the whole walk: 27 periods of 50 ms are far
  // below 60 s.
  CAlientWnd* window = Show(60, 0);
  CUiAutomation ui(*window);
  ASSERT_EQ(LaunchResult(ui, *window), 0);
  auto frameOf = [](const std::wstring& image) {
    EXPECT_EQ(image.rfind(L"skin/gif/bg", 0), 0u) << "file named by skin/gif/bg%.2d.png";
    // A valid name such as `skin/gif/bg07.png` has 17 characters, with the two digits at index 11.
    // Any other length gives -1, which fails the checks that follow.
    return image.size() == 17 ? std::stoi(image.substr(11, 2)) : -1;
  };
  // One period after the launch shows the first frame the test can compare against.
  ASSERT_TRUE(ui.AdvanceClock(CAlientWnd::kFramePeriodMs));
  int previous = frameOf(ForeImage(ui, *window));
  ASSERT_GE(previous, 0);
  // After 49 ms the frame must not have changed; the one further millisecond completes the period
  // and brings the next frame.
  ASSERT_TRUE(ui.AdvanceClock(CAlientWnd::kFramePeriodMs - 1));
  EXPECT_EQ(frameOf(ForeImage(ui, *window)), previous) << "no frame before 50 ms";
  ASSERT_TRUE(ui.AdvanceClock(1));
  bool wrapped = false;
  // 25 steps are more than `kFrameCount` (21), so the sequence must wrap at least once. For
  // example, previous 20 gives (20 + 1) % 21 = 0.
  for (int tick = 0; tick < 25; ++tick) {
    const int frame = frameOf(ForeImage(ui, *window));
    EXPECT_EQ(frame, (previous + 1) % CAlientWnd::kFrameCount) << "tick " << tick;
    EXPECT_LT(frame, 21);
    wrapped = wrapped || frame < previous;
    previous = frame;
    ASSERT_TRUE(ui.AdvanceClock(CAlientWnd::kFramePeriodMs));
  }
  EXPECT_TRUE(wrapped) << "bg20 is followed by bg00";
  // The duration has not run out, so the window is closed by message before joining.
  EXPECT_TRUE(CMessageLoop::PostMessage(m_handle, kUiMsgClose));
  m_ui.join();
  EXPECT_TRUE(m_gone);
}

TEST_F(AlientWnd, AWindowClosedDuringTheStartWaitsForItsWorkerBeforeItGoes) {
  std::promise<void> release;
  // The launcher holds the worker until `release` is set, so the window is closed while its worker
  // still runs.
  CAlientWnd* window = Show(3, -1, release.get_future().share());
  (void)window;
  EXPECT_TRUE(CMessageLoop::PostMessage(m_handle, kUiMsgClose));
  // The handle goes just before the final message, which must wait for the worker.
  while (CMessageLoop::PostMessage(m_handle, kUiMsgUser + 99)) std::this_thread::yield();
  EXPECT_FALSE(m_gone) << "deleted while its worker still runs";
  // Releasing the worker lets it return -1, after which the window can finish and delete itself.
  release.set_value();
  m_ui.join();
  EXPECT_TRUE(m_gone);
  const std::vector<telemetry::RecordedEvent> want = {{"Other", "FlowError", "DL019", false}};
  // The failure event is recorded even though the window had already been asked to close.
  EXPECT_EQ(m_events.events(), want) << "the failure is still reported; no box is shown for a closed window";
}

}  // namespace

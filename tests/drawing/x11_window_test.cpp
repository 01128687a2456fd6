// The X11 window under a private Xvfb server, driven by xdotool like a person would; skipped where
// Xvfb is not installed.
#include <gtest/gtest.h>
// After gtest: Xlib defines Bool, and Expose and None clash with the interface's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Bool
#undef Expose
#undef None
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/native_window.h"
#include "support/environment.h"

extern char** environ;

namespace {

using platform::Event;
using platform::EventType;
using Clock = std::chrono::steady_clock;

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  for (std::size_t at = 0; at <= p.size();) {
    std::size_t end = p.find(':', at);
    if (end == std::string::npos) end = p.size();
    if (::access((p.substr(at, end - at) + "/" + tool).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

int RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One Xvfb for the whole suite; it picks a free display number itself and reports it.
class Xvfb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!OnPath("Xvfb")) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&s_server, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) s_server = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The number comes in more than one write: read up to the line's end, or the server dies
    // writing into a closed pipe.
    std::string number;
    char c;
    while (s_server && number.size() < 16 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    s_display = ":" + number;
    qmtest::SetEnv("DISPLAY", s_display);
  }
  static void TearDownTestSuite() {
    if (s_server > 0) {
      kill(s_server, SIGTERM);
      waitpid(s_server, nullptr, 0);
    }
  }
  void SetUp() override {
    if (s_display.empty()) GTEST_SKIP() << "no Xvfb";
    system = platform::OpenWindowSystem(platform::WindowBackend::Native);
    ASSERT_TRUE(system);
    platform::WindowOptions o;
    o.title = L"Test window";
    o.width = 120;
    o.height = 90;
    o.x = 100;
    o.y = 50;
    window = system->NewWindow(o);
    ASSERT_TRUE(window);
    window->SetHandler([this](const Event& e) {
      events.push_back(e);
      if (e.type == EventType::Expose) {
        window->BeginPaint(e.area).FillRect({0, 0, 120, 90}, colour);
        window->EndPaint();
        ++paints;
      }
      if (e.type == EventType::MouseDown && dragOnPress) window->BeginMove();
    });
    window->Show(true);
    PumpUntil([this] { return paints > 0; });
  }
  // Runs the loop until the condition holds (or 10 s pass, which fails the test).
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      system->Wait(std::min(deadline, Clock::now() + std::chrono::milliseconds(50)));
    }
    return true;
  }
  bool Saw(EventType t) const {
    return std::any_of(events.begin(), events.end(), [t](const Event& e) { return e.type == t; });
  }
  static unsigned long ScreenPixel(int x, int y) {
    Display* d = XOpenDisplay(s_display.c_str());
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    XCloseDisplay(d);
    return p & 0xFFFFFF;
  }

  static pid_t s_server;
  static std::string s_display;
  std::unique_ptr<platform::WindowSystem> system;
  std::unique_ptr<platform::NativeWindow> window;
  std::vector<Event> events;
  platform::Color colour = 0xFF2080C0;
  int paints = 0;
  bool dragOnPress = false;
};

pid_t Xvfb::s_server = 0;
std::string Xvfb::s_display;

TEST_F(Xvfb, PaintedPixelsReachTheScreen) {
  ASSERT_TRUE(PumpUntil([] { return ScreenPixel(160, 95) == 0x2080C0; }));
  EXPECT_EQ(window->Snapshot().At(60, 45) & 0xFFFFFF, 0x2080C0u);
  colour = 0xFFFF0000;
  window->Invalidate({0, 0, 10, 10});
  ASSERT_TRUE(PumpUntil([] { return ScreenPixel(105, 55) == 0xFF0000; }));
  EXPECT_EQ(ScreenPixel(130, 80), 0x2080C0u);  // outside the invalidated part
}

TEST_F(Xvfb, ClicksAndKeysFromXdotoolArriveAsEvents) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "no xdotool";
  ASSERT_EQ(RunTool({"xdotool", "mousemove", "130", "70", "click", "1"}), 0);
  ASSERT_TRUE(PumpUntil([this] { return Saw(EventType::MouseUp); }));
  auto down = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.type == EventType::MouseDown; });
  ASSERT_NE(down, events.end());
  EXPECT_EQ(down->pos.x, 30);
  EXPECT_EQ(down->pos.y, 20);
  EXPECT_EQ(down->button, platform::MouseButton::Left);

  window->Restore();  // takes the keyboard focus
  events.clear();
  ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "0", "ab"}), 0);
  ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
  ASSERT_TRUE(PumpUntil([this] {
    return std::any_of(events.begin(), events.end(),
                       [](const Event& e) { return e.type == EventType::KeyDown && e.key == platform::key::kReturn; });
  }));
  std::wstring typed;
  for (const Event& e : events)
    if (e.type == EventType::Text) typed += e.text;
  EXPECT_EQ(typed, L"ab");
}

TEST_F(Xvfb, BeginMoveDragsTheWindowWithThePointer) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "no xdotool";
  dragOnPress = true;
  ASSERT_EQ(RunTool({"xdotool", "mousemove", "110", "60", "mousedown", "1"}), 0);
  ASSERT_TRUE(PumpUntil([this] { return Saw(EventType::MouseDown); }));
  ASSERT_EQ(RunTool({"xdotool", "mousemove", "150", "90", "mouseup", "1"}), 0);
  ASSERT_TRUE(PumpUntil([this] { return Saw(EventType::MouseUp); }));
  EXPECT_EQ(window->Frame().left, 140);
  EXPECT_EQ(window->Frame().top, 80);
}

TEST_F(Xvfb, CloseRequestWakeAndClipboard) {
  // The window manager's close button: WM_DELETE_WINDOW from another client.
  Display* other = XOpenDisplay(s_display.c_str());
  ::Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(other, children[i], &name) && name && std::string(name) == "Test window") {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = children[i];
      e.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
      XSendEvent(other, children[i], False, 0, &e);
    }
    if (name) XFree(name);
  }
  if (children) XFree(children);
  XFlush(other);
  EXPECT_TRUE(PumpUntil([this] { return Saw(EventType::Close); }));
  XCloseDisplay(other);

  std::thread waker([this] { system->Wake(); });
  platform::WaitResult r;
  while ((r = system->Wait(Clock::now() + std::chrono::seconds(10))) == platform::WaitResult::Events) {
  }
  waker.join();
  EXPECT_EQ(r, platform::WaitResult::Woken);
  EXPECT_EQ(system->Wait(Clock::now() + std::chrono::milliseconds(5)), platform::WaitResult::Timeout);

  // Copy in one connection (its loop runs on a thread of its own), paste in another.
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    auto mine = platform::OpenWindowSystem(platform::WindowBackend::Native);
    mine->SetClipboardText(L"Copied — text");
    while (!stop) mine->Wait(Clock::now() + std::chrono::milliseconds(20));
  });
  std::optional<std::wstring> pasted;
  PumpUntil([&] {
    pasted = system->ClipboardText();
    return pasted.has_value();
  });
  stop = true;
  owner.join();
  EXPECT_EQ(pasted.value_or(L""), L"Copied — text");
}

TEST_F(Xvfb, MinimiseRestoreAndCentre) {
  window->Minimize();
  EXPECT_TRUE(window->IsMinimized());
  const int before = paints;
  window->Invalidate({0, 0, 5, 5});
  system->Wait(Clock::now() + std::chrono::milliseconds(20));
  EXPECT_EQ(paints, before);
  window->Restore();
  EXPECT_FALSE(window->IsMinimized());
  EXPECT_TRUE(PumpUntil([&] { return paints > before; }));
  window->CenterOnOwner();
  EXPECT_EQ(window->Frame().left, (1024 - 120) / 2);
  EXPECT_EQ(window->Frame().top, (768 - 90) / 2);
}

}  // namespace

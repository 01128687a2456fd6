// Finding a window by class from another process and asking it to come to the front: the running
// instance is this test program again, with a Win32 window or with a headless one.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/native_window.h"
#include "platform/window_backend.h"

namespace {

using Clock = std::chrono::steady_clock;
// Shared by the parent test and the child process it starts; only one owner can hold it at a time.
const wchar_t kClass[] = L"QM_UI_Frame_4711";

// The other process: a minimised window of the class that exits 0 once it has been activated.
TEST(Win32WindowClassChild, ServesOneActivation) {
  const char* backend = std::getenv("QM_CLASS_CHILD_BACKEND");
  // Only the Child helper sets this variable, so in an ordinary run this case is skipped.
  if (!backend) GTEST_SKIP() << "runs as the other process of Win32WindowClass tests";
  // "native" selects the Win32 backend; any other value selects the headless one.
  auto system = platform::OpenWindowSystem(std::string(backend) == "native" ? platform::WindowBackend::Native
                                                                            : platform::WindowBackend::Headless);
  ASSERT_TRUE(system);
  platform::WindowOptions o;
  o.className = kClass;
  o.width = o.height = 10;
  auto window = system->NewWindow(o);
  ASSERT_TRUE(window);
  window->Show(false);
  window->Minimize();
  bool activated = false;
  window->SetHandler([&](const platform::Event& e) { activated |= e.type == platform::EventType::Activate; });
  // Wait returns after any batch of events, so the loop keeps waiting until Activate is seen or 30
  // seconds pass. A failed ASSERT makes the process exit nonzero, which the parent checks.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!activated && Clock::now() < deadline) system->Wait(deadline);
  ASSERT_TRUE(activated);
  EXPECT_FALSE(window->IsMinimized());
  EXPECT_TRUE(window->IsVisible());
}

// Starts this test executable again, running only the child case. Destruction kills a child that
// is still running and closes both handles.
struct Child {
  PROCESS_INFORMATION info{};
  explicit Child(const char* backend) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring cmd = L"\"" + std::wstring(self) + L"\" --gtest_filter=Win32WindowClassChild.*";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    // The variable is set only around CreateProcess, so the child inherits it and the parent's
    // later children and tests do not.
    SetEnvironmentVariableA("QM_CLASS_CHILD_BACKEND", backend);
    // On failure info is zeroed; the test asserts hProcess, and the destructor skips a child that
    // never started.
    if (!CreateProcessW(self, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info)) info = {};
    SetEnvironmentVariableA("QM_CLASS_CHILD_BACKEND", nullptr);
  }
  ~Child() {
    if (!info.hProcess) return;
    TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
  // Waits for the child to come up (it starts a whole test program under Wine).
  bool Findable() {
    // Up to 1500 rounds of a 20 ms wait, about 30 seconds. It gives up early if the child exits
    // before its window can be found.
    for (int i = 0; i < 1500; ++i) {
      if (platform::FindWindowByClass(kClass)) return true;
      if (WaitForSingleObject(info.hProcess, 20) == WAIT_OBJECT_0) return false;
    }
    return false;
  }
  DWORD ExitCode() {
    // 1000 stands for a child that did not exit within 60 seconds, distinct from any exit code the
    // test accepts.
    if (WaitForSingleObject(info.hProcess, 60000) != WAIT_OBJECT_0) return 1000;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
};

TEST(Win32WindowClass, SecondProcessFindsAndActivatesTheFirst) {
  for (const char* backend : {"native", "headless"}) {
    SCOPED_TRACE(backend);
    // Nothing holds the class before the child starts, so every later find is the child's window.
    EXPECT_FALSE(platform::FindWindowByClass(kClass));
    EXPECT_FALSE(platform::ActivateWindowByClass(kClass));
    Child child(backend);
    ASSERT_TRUE(child.info.hProcess);
    ASSERT_TRUE(child.Findable());
    EXPECT_FALSE(platform::FindWindowByClass(L"QM_UI_Frame_4712"));
    // Listening fails while the child's window owns the class.
    EXPECT_FALSE(platform::ListenWindowClass(kClass, [] {}));  // taken while its owner lives
    EXPECT_TRUE(platform::ActivateWindowByClass(kClass));
    // Exit code 0 means the child saw Activate and ended up restored and visible.
    EXPECT_EQ(child.ExitCode(), 0u);
    // Once the child has exited, the class is free again.
    EXPECT_FALSE(platform::FindWindowByClass(kClass));
  }
}

TEST(Win32WindowClass, ListenersAnswerInOrderAndLongNamesStillWork) {
  int activations = 0;
  {
    auto listener = platform::ListenWindowClass(kClass, [&] { ++activations; });
    ASSERT_TRUE(listener);
    EXPECT_TRUE(platform::ActivateWindowByClass(kClass));
  }
  // The count is 1 after the scope ends, so the activation was answered before the listener
  // closed.
  EXPECT_EQ(activations, 1);  // handled before the listener closed
  EXPECT_FALSE(platform::FindWindowByClass(kClass));

  // Names of 300 characters, a 301-character variant that differs only at the end, one with a
  // slash and spaces, and one in CJK characters.
  const std::wstring names[] = {std::wstring(300, L'x'), std::wstring(300, L'x') + L"y", L"with/slash and spaces",
                                L"\u4e2d\u6587"};
  std::vector<std::unique_ptr<platform::ClassListener>> listeners;
  for (const std::wstring& name : names) {
    listeners.push_back(platform::ListenWindowClass(name, [] {}));
    ASSERT_TRUE(listeners.back()) << names->size();
    EXPECT_TRUE(platform::FindWindowByClass(name));
  }
  // A name one character longer than a listened one must not match it, and a slash must not match
  // an underscore.
  EXPECT_FALSE(platform::FindWindowByClass(std::wstring(301, L'x')));
  EXPECT_FALSE(platform::FindWindowByClass(L"with_slash and spaces"));
}

}  // namespace

#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "kit/paint_manager.h"
#include "platform/resource.h"

namespace uitest {

bool UseLinkedSkin() {
  const platform::ResourceBytes skin = platform::FindResource("ZIPRES", 138);
  // When the resource is absent this returns false, and SetResourceZip is not called with a null
  // pointer.
  return skin.data != nullptr && CPaintManagerUI::SetResourceZip(skin.data, skin.size);
}

bool UseFixtureSkin(const std::vector<kittest::ZipEntry>& entries) {
  const std::string zip = kittest::MakeZip(entries);
  return !zip.empty() && CPaintManagerUI::SetResourceZip(zip.data(), zip.size());
}

std::intptr_t RecordingOwner::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Timer messages go to the base window's handler. Every other message is only recorded and
  // answered with 0.
  if (message == kUiMsgTimer) return CWindowWnd::HandleMessage(message, wParam, lParam);
  messages.push_back(message);
  return 0;
}

void OnUiThread(const std::function<void()>& body) {
  // body is captured by reference; join keeps the caller waiting until the thread has finished
  // with it.
  std::thread([&] {
    if (!UseWindowBackend(platform::WindowBackend::Headless)) {
      ADD_FAILURE() << "no headless window back end";
      return;
    }
    CMessageLoop::Current().SetClock(std::make_shared<CManualUiClock>());
    body();
  }).join();
}

void WhenLoopRuns(const CWindowWnd& anyWindow, std::function<void()> step) {
  CMessageLoop::PostTask(anyWindow.GetHWND(), std::move(step));
}

}  // namespace uitest

// What the UI tests share: the skin they run against, and a UI thread of their own (headless back
// end, manual clock) with an owner window that records what is posted to it.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/window.h"
#include "zip_fixture.h"

namespace uitest {

// The skin linked into the program; false when it is missing.
bool UseLinkedSkin();
// A skin made of the entries alone.
bool UseFixtureSkin(const std::vector<kittest::ZipEntry>& entries);

// Stands in for the installer window: keeps every message posted to it, and a close request
// does not close it, so the test can see it arrived.
class RecordingOwner : public CWindowWnd {
 public:
  std::wstring GetWindowClassName() const override { return L""; }
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::vector<unsigned> messages;
};

// Runs `body` on a new thread with the headless back end and a manual clock, and waits for it.
void OnUiThread(const std::function<void()>& body);

// Runs `step` on the calling UI thread's loop as soon as it runs (for example inside a modal run
// that is about to start), through the queue of `anyWindow`.
void WhenLoopRuns(const CWindowWnd& anyWindow, std::function<void()> step);

}  // namespace uitest

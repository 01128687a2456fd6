#include "kit/folder_dialog.h"

#include <memory>
#include <string>

#include "kit/window.h"
#include "platform/waitable_thread.h"

platform::FolderChoice BrowseFolderDialog(CWindowWnd* owner, std::wstring_view title, std::wstring_view start) {
  if (!owner || !owner->IsWindow()) return platform::ChooseFolder(title, start);
  // The dialog blocks its own thread; this one keeps the owner's loop going until the answer comes.
  struct Answer {
    platform::FolderChoice choice;
    bool done = false;  // written on the window thread only, by the posted task
  };
  auto answer = std::make_shared<Answer>();
  const UiWindowHandle window = owner->GetHWND();
  platform::WaitableThread worker;
  const bool started = worker.start([answer, window, title = std::wstring(title), start = std::wstring(start)] {
    platform::FolderChoice choice = platform::ChooseFolder(title, start);
    CMessageLoop::PostTask(window, [answer, choice = std::move(choice)] {
      answer->choice = choice;
      answer->done = true;
    });
  });
  if (!started) return platform::ChooseFolder(title, start);
  platform::NativeWindow* native = owner->GetNativeWindow();
  native->SetEnabled(false);
  CMessageLoop::Current().RunUntil([&] { return answer->done || !owner->IsWindow(); });
  if (owner->IsWindow()) native->SetEnabled(true);
  return answer->done ? answer->choice : platform::FolderChoice{platform::FolderDialogOutcome::Cancelled, {}};
}

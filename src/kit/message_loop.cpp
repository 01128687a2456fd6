/*
 * Implements the per-thread loop. A process-wide registry maps each window handle to a weak
 * reference to its loop's Shared block, so posts from any thread reach the right queue and fail
 * once the window or its loop is gone. Each Step tries, in order, one posted message, one due
 * timer and the pending native events, and only then runs idle handlers and waits. The queue, quit
 * flag and window map sit in Shared under its mutex; timers, sources, idle handlers and parts are
 * the loop's own. RunUntil repeats Step, and Run is a RunUntil that never finishes on its own and
 * clears the quit flag afterwards.
 */
#include "kit/message_loop.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/thread_slot.h"

struct CMessageLoop::Shared {
  struct Message {
    UiWindowHandle window = 0;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::function<void()> task;
  };
  std::mutex mutex;  // guards everything below
  std::condition_variable cv;
  std::deque<Message> queue;
  bool quit = false;
  int quitCode = 0;
  std::vector<IUiEventSource*> sources;  // woken by posts from other threads
  std::map<UiWindowHandle, IMessageTarget*> windows;
  std::thread::id thread;
};

struct CMessageLoop::Timer {
  const void* owner;
  std::uintptr_t id;
  unsigned period;
  std::uint64_t due;
  std::uint64_t seq;
  std::function<void()> onTick;
};

namespace {

// Which loop owns each window; posts from any thread look the window up here.
struct Registry {
  std::mutex mutex;  // guards both members
  std::map<UiWindowHandle, std::weak_ptr<void>> owners;
  UiWindowHandle next = 1;
};

Registry& Windows() {
  static Registry registry;
  return registry;
}

}  // namespace

CMessageLoop& CMessageLoop::Current() {
  // Each thread gets its own loop, made on first call and kept in the slot; the slot is given a
  // deleter for it.
  static platform::ThreadSlot slot([](void* loop) { delete static_cast<CMessageLoop*>(loop); });
  if (auto* loop = static_cast<CMessageLoop*>(slot.Get())) return *loop;
  auto* loop = new CMessageLoop;
  slot.Set(loop);
  return *loop;
}

CMessageLoop::CMessageLoop() : m_shared(std::make_shared<Shared>()), m_clock(std::make_shared<CSteadyUiClock>()) {
  m_shared->thread = std::this_thread::get_id();
}

CMessageLoop::~CMessageLoop() {
  while (!m_parts.empty()) {
    // Parts are taken out of the list before they are destroyed, newest first, so a destructor
    // that calls FindPart no longer finds its own part.
    std::unique_ptr<IThreadPart> part = std::move(m_parts.back().second);
    m_parts.pop_back();
    part.reset();
  }
  std::lock_guard lock(Windows().mutex);
  // Windows still registered are removed from the registry, so later posts to them return false.
  for (const auto& [handle, target] : m_shared->windows) Windows().owners.erase(handle);
}

CMessageLoop::IThreadPart* CMessageLoop::FindPart(const void* key) const {
  for (const auto& [k, part] : m_parts)
    if (k == key) return part.get();
  return nullptr;
}

CMessageLoop::IThreadPart& CMessageLoop::AddPart(const void* key, std::unique_ptr<IThreadPart> part) {
  m_parts.emplace_back(key, std::move(part));
  return *m_parts.back().second;
}

UiWindowHandle CMessageLoop::Register(IMessageTarget& target) {
  UiWindowHandle handle;
  {
    std::lock_guard lock(Windows().mutex);
    // Handles come from one process-wide counter that starts at 1, so 0 is never issued and no
    // number is reused.
    handle = Windows().next++;
    // The registry holds only a weak reference, so it never keeps a loop's Shared alive.
    Windows().owners[handle] = std::static_pointer_cast<void>(m_shared);
  }
  std::lock_guard lock(m_shared->mutex);
  m_shared->windows[handle] = &target;
  return handle;
}

void CMessageLoop::Unregister(UiWindowHandle handle) {
  {
    std::lock_guard lock(Windows().mutex);
    Windows().owners.erase(handle);
  }
  std::lock_guard lock(m_shared->mutex);
  m_shared->windows.erase(handle);
}

std::shared_ptr<CMessageLoop::Shared> CMessageLoop::OwnerOf(UiWindowHandle window) {
  std::lock_guard lock(Windows().mutex);
  auto it = Windows().owners.find(window);
  if (it == Windows().owners.end()) return nullptr;
  // lock() yields null once the loop's Shared is gone, so an entry of an ended loop acts like no
  // window.
  return std::static_pointer_cast<Shared>(it->second.lock());
}

bool CMessageLoop::Post(UiWindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                        std::function<void()> task) {
  // Holding the shared_ptr keeps the queue alive while posting, even if the owning loop ends
  // meanwhile.
  std::shared_ptr<Shared> shared = OwnerOf(window);
  if (!shared) return false;
  {
    // Sources are woken under the lock: the owner removes one only while holding it.
    std::lock_guard lock(shared->mutex);
    shared->queue.push_back({window, message, wParam, lParam, std::move(task)});
    for (IUiEventSource* source : shared->sources) source->Wake();
  }
  // Wakes a loop that blocks on the condition variable because it has no event sources.
  shared->cv.notify_all();
  return true;
}

bool CMessageLoop::PostTask(UiWindowHandle window, std::function<void()> task) {
  // An empty task is refused, because a Post without a task is delivered to the window as message
  // 0.
  if (!task) return false;
  return Post(window, 0, 0, 0, std::move(task));
}

bool CMessageLoop::IsWindowThread(UiWindowHandle window) {
  std::shared_ptr<Shared> shared = OwnerOf(window);
  return shared && shared->thread == std::this_thread::get_id();
}

bool CMessageLoop::IsWindow(UiWindowHandle window) { return OwnerOf(window) != nullptr; }

void CMessageLoop::PostQuitMessage(int code) {
  std::lock_guard lock(m_shared->mutex);
  m_shared->quit = true;
  m_shared->quitCode = code;
}

void CMessageLoop::SetTimer(const void* owner, std::uintptr_t id, unsigned periodMs, std::function<void()> onTick) {
  KillTimer(owner, id);
  // The clamp makes each re-arm move the due time forward.
  periodMs = std::max(1u, periodMs);
  // seq breaks ties between timers due at the same moment: the one set or fired earlier goes
  // first.
  m_timers.push_back({owner, id, periodMs, m_clock->NowMs() + periodMs, m_timerSeq++, std::move(onTick)});
}

bool CMessageLoop::KillTimer(const void* owner, std::uintptr_t id) {
  auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.owner == owner && t.id == id; });
  if (it == m_timers.end()) return false;
  m_timers.erase(it);
  return true;
}

void CMessageLoop::KillTimers(const void* owner) {
  std::erase_if(m_timers, [&](const Timer& t) { return t.owner == owner; });
}

bool CMessageLoop::HasTimer(const void* owner, std::uintptr_t id) const {
  return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.owner == owner && t.id == id; });
}

void CMessageLoop::SetClock(std::shared_ptr<IUiClock> clock) {
  if (!clock) clock = std::make_shared<CSteadyUiClock>();
  // Running timers keep their remaining time on the new clock.
  const std::uint64_t oldNow = m_clock->NowMs(), newNow = clock->NowMs();
  // Example: due 1500, old clock 1000, new clock 0 gives due 500. An overdue timer becomes due at
  // once.
  for (Timer& t : m_timers) t.due = newNow + (t.due > oldNow ? t.due - oldNow : 0);
  m_clock = std::move(clock);
}

void CMessageLoop::AdvanceClock(std::uint64_t ms) {
  // Does nothing unless the current clock is a manual one.
  auto* manual = dynamic_cast<CManualUiClock*>(m_clock.get());
  if (!manual) return;
  const std::uint64_t target = manual->NowMs() + ms;
  while (true) {
    auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (next == m_timers.end() || next->due > target) break;
    // The clock is stepped to each timer's own due time before it fires. Example: starting at 0
    // with a 100 ms timer, advancing 250 fires it at 100 and 200, then the clock ends at 250.
    manual->Set(std::max(manual->NowMs(), next->due));
    FireOneDueTimer(manual->NowMs());
  }
  manual->Set(target);
}

bool CMessageLoop::FireOneDueTimer(std::uint64_t now) {
  auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  if (next == m_timers.end() || next->due > now) return false;
  // A late timer fires once and keeps its rhythm from now, as system timers do.
  next->due = m_clock->IsManual() ? next->due + next->period : std::max(next->due + next->period, now + 1);
  // Re-arming before the handler runs means a handler that resets or kills the timer has the last
  // word.
  next->seq = m_timerSeq++;
  std::function<void()> tick = next->onTick;  // the handler may kill or reset the timer
  if (tick) tick();
  return true;
}

void CMessageLoop::AddEventSource(IUiEventSource& source) {
  m_sources.push_back(&source);
  std::lock_guard lock(m_shared->mutex);
  // The copy in Shared lets Post on another thread wake the sources without touching this thread's
  // list.
  m_shared->sources.push_back(&source);
}

void CMessageLoop::RemoveEventSource(IUiEventSource& source) {
  std::erase(m_sources, &source);
  std::lock_guard lock(m_shared->mutex);
  std::erase(m_shared->sources, &source);
}

void CMessageLoop::AddIdleHandler(const void* owner, std::function<void()> onIdle) {
  RemoveIdleHandler(owner);
  m_idle.emplace_back(owner, std::move(onIdle));
}

void CMessageLoop::RemoveIdleHandler(const void* owner) {
  std::erase_if(m_idle, [&](const auto& h) { return h.first == owner; });
}

bool CMessageLoop::DispatchOneMessage() {
  Shared::Message message;
  IMessageTarget* target = nullptr;
  {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->queue.empty()) return false;
    message = std::move(m_shared->queue.front());
    m_shared->queue.pop_front();
    auto it = m_shared->windows.find(message.window);
    if (it != m_shared->windows.end()) target = it->second;
  }
  // A message for a window that closed meanwhile is dropped.
  if (!target) return true;
  // A task runs by itself rather than going to the window; the window only has to be registered
  // for the task to run.
  if (message.task) message.task();
  else target->HandlePostedMessage(message.message, message.wParam, message.lParam);
  return true;
}

bool CMessageLoop::Step(bool wait) {
  {
    std::lock_guard lock(m_shared->mutex);
    // A pending quit stops every step, so nested runs unwind until Run clears it.
    if (m_shared->quit) return false;
  }
  if (DispatchOneMessage()) return true;
  if (FireOneDueTimer(m_clock->NowMs())) return true;
  bool native = false;
  // Iterates over a copy so a source's handler may add or remove sources.
  for (IUiEventSource* source : std::vector<IUiEventSource*>(m_sources)) native |= source->DispatchPending();
  if (native) return true;
  // Idle handlers run only in a step that handled nothing else, and over a copy so a handler may
  // add or remove handlers.
  for (const auto& [owner, onIdle] : decltype(m_idle)(m_idle)) onIdle();
  if (wait) WaitForWork();
  return false;
}

void CMessageLoop::WaitForWork() {
  int timeout = -1;
  // A manual clock never moves by itself, so its timers set no timeout; the loop then waits only
  // for posts or events.
  if (!m_clock->IsManual() && !m_timers.empty()) {
    std::uint64_t due = UINT64_MAX;
    for (const Timer& t : m_timers) due = std::min(due, t.due);
    const std::uint64_t now = m_clock->NowMs();
    // The wait is capped at one day. Example: a timer due at 1030 with now at 1000 gives a timeout
    // of 30.
    timeout = due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, 24 * 3600 * 1000));
  }
  // A timer is already due, so this returns without waiting and the next step fires it.
  if (timeout == 0) return;
  if (!m_sources.empty()) {
    {
      std::lock_guard lock(m_shared->mutex);
      // A message already in the queue is handled before any blocking in the source.
      if (!m_shared->queue.empty() || m_shared->quit) return;
    }
    // One source waits; posts wake every source.
    m_sources.front()->WaitForEvent(timeout);
    return;
  }
  std::unique_lock lock(m_shared->mutex);
  auto ready = [&] { return !m_shared->queue.empty() || m_shared->quit; };
  if (timeout < 0) m_shared->cv.wait(lock, ready);
  else m_shared->cv.wait_for(lock, std::chrono::milliseconds(timeout), ready);
}

bool CMessageLoop::RunUntil(const std::function<bool()>& done) {
  ++m_depth;
  while (!done()) {
    {
      std::lock_guard lock(m_shared->mutex);
      if (m_shared->quit) break;
    }
    Step(true);
  }
  --m_depth;
  std::lock_guard lock(m_shared->mutex);
  // Reports success when `done` also became true as the quit came. The quit flag stays set for the
  // outer runs.
  return !m_shared->quit || done();
}

int CMessageLoop::Run() {
  RunUntil([] { return false; });
  std::lock_guard lock(m_shared->mutex);
  // Only Run clears the quit flag, so the loop can be run again afterwards.
  m_shared->quit = false;
  return m_shared->quitCode;
}

bool CMessageLoop::PumpPending() {
  // Bounded, so a timer that re-arms at once cannot keep the caller here.
  for (int i = 0; i < 100000; ++i) {
    {
      std::lock_guard lock(m_shared->mutex);
      if (m_shared->quit) return false;
    }
    // Stops at the first step that finds nothing to do; Step(false) never blocks.
    if (!Step(false)) break;
  }
  return true;
}

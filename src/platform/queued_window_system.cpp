/*
 * Implements the back-end-independent half of a window system. Windows are slots in a map under
 * ids counted up from 1. Wait first runs pending activation requests, then delivers queued events,
 * then delivers merged expose areas. RequestActivation and Wake are the calls made from other
 * threads: they record under m_sharedLock and call Interrupt so a blocked Wait looks again.
 * FetchEvents, Block and Interrupt come from the back end.
 */
#include "platform/queued_window_system.h"

#include <algorithm>

namespace platform {
namespace {

bool IsInput(EventType t) {
  switch (t) {
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseUp:
    case EventType::MouseDoubleClick:
    case EventType::MouseWheel:
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::Text:
      return true;
    default:
      return false;
  }
}

Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

int QueuedWindowSystem::AddWindow(std::function<void()> restore) {
  int id = m_nextId++;
  m_windows[id].restore = std::move(restore);
  return id;
}

void QueuedWindowSystem::RemoveWindow(int id) {
  m_windows.erase(id);
  // Events still queued for the removed window are discarded here, since ids only count upward and
  // are never reused.
  m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [id](const auto& e) { return e.first == id; }),
                m_queue.end());
}

void QueuedWindowSystem::SetHandler(int id, std::function<void(const Event&)> handler) {
  auto it = m_windows.find(id);
  if (it != m_windows.end()) it->second.handler = std::move(handler);
}

void QueuedWindowSystem::SetEnabled(int id, bool enabled) {
  auto it = m_windows.find(id);
  if (it != m_windows.end()) it->second.enabled = enabled;
}

void QueuedWindowSystem::SetPaintable(int id, bool paintable) {
  auto it = m_windows.find(id);
  if (it != m_windows.end()) it->second.paintable = paintable;
}

void QueuedWindowSystem::Post(int id, const Event& event) { m_queue.emplace_back(id, event); }

void QueuedWindowSystem::AddDirty(int id, const Rect& area) {
  auto it = m_windows.find(id);
  if (it == m_windows.end() || area.IsEmpty()) return;
  std::optional<Rect>& d = it->second.dirty;
  // The dirty area is a bounding box: {0,0,10,10} plus {5,5,20,8} becomes {0,0,20,10}.
  d = d ? Union(*d, area) : area;
}

void QueuedWindowSystem::RequestActivation(int id) {
  {
    std::lock_guard<std::mutex> lock(m_sharedLock);
    m_activations.push_back(id);
  }
  Interrupt();
}

void QueuedWindowSystem::Wake() {
  {
    std::lock_guard<std::mutex> lock(m_sharedLock);
    m_woken = true;
  }
  Interrupt();
}

bool QueuedWindowSystem::Deliver(int id, const Event& event) {
  auto it = m_windows.find(id);
  if (it == m_windows.end() || !it->second.handler) return false;
  // A disabled window still receives non-input events such as Expose.
  if (!it->second.enabled && IsInput(event.type)) return false;
  // A copy: the handler may destroy its window, and with it the slot.
  auto handler = it->second.handler;
  handler(event);
  return true;
}

WaitResult QueuedWindowSystem::Wait(std::optional<std::chrono::steady_clock::time_point> deadline) {
  for (;;) {
    FetchEvents();
    std::vector<int> activations;
    {
      std::lock_guard<std::mutex> lock(m_sharedLock);
      activations.swap(m_activations);
    }
    for (int id : activations) {
      auto it = m_windows.find(id);
      // Requests for windows removed in the meantime, or without a restore action, are ignored.
      if (it != m_windows.end() && it->second.restore) it->second.restore();
    }

    // Handlers may run nested loops that take events from the same queue: take one at a time.
    bool delivered = false;
    // n limits the pass to the events present at its start, so events posted by handlers wait for
    // a later pass. The empty check covers a nested loop that drained the queue.
    for (std::size_t n = m_queue.size(); n > 0 && !m_queue.empty(); --n) {
      auto [id, event] = std::move(m_queue.front());
      m_queue.pop_front();
      delivered |= Deliver(id, event);
    }
    // Exposes go out only on a pass that delivered nothing and left the queue empty. Clearing
    // dirty before delivering lets a handler mark new areas for the next pass.
    if (!delivered && m_queue.empty()) {
      // Painting comes after input, as a system's paint message does.
      std::vector<std::pair<int, Rect>> exposes;
      for (auto& [id, slot] : m_windows) {
        if (slot.dirty && slot.paintable) {
          exposes.emplace_back(id, *slot.dirty);
          slot.dirty.reset();
        }
      }
      for (const auto& [id, area] : exposes) {
        Event e;
        e.type = EventType::Expose;
        e.area = area;
        delivered |= Deliver(id, e);
      }
    }
    if (delivered) return WaitResult::Events;
    {
      std::lock_guard<std::mutex> lock(m_sharedLock);
      if (m_woken) {
        m_woken = false;
        return WaitResult::Woken;
      }
      // An activation arrived after the swap above, so another pass runs instead of blocking.
      if (!m_activations.empty()) continue;
    }
    // The deadline is checked only after a pass that delivered nothing and was not woken.
    if (deadline && std::chrono::steady_clock::now() >= *deadline) return WaitResult::Timeout;
    if (!Block(deadline)) return WaitResult::Lost;
  }
}

}  // namespace platform

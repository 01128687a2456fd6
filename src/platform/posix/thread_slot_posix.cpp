/*
 * Keeps one value per ThreadSlot per thread in a thread_local list. Set replaces this slot's entry
 * or appends one carrying the slot's cleanup, and Get scans for it. The list's destructor runs the
 * cleanups when the thread exits.
 */
#include "platform/thread_slot.h"

#include <vector>

namespace platform {
namespace {

struct Entry {
  const ThreadSlot* slot;
  ThreadSlot::Cleanup cleanup;
  void* value;
};

// glibc runs thread_local destructors with their storage intact, the main thread's at exit too.
struct Values {
  std::vector<Entry> entries;
  ~Values() {
    while (!entries.empty()) {
      // This is a copy, because the cleanup may call Set and reallocate the vector. Erasing by
      // slot also drops entries re-added for that slot.
      const Entry last = entries.back();
      if (last.value) last.cleanup(last.value);
      std::erase_if(entries, [&](const Entry& e) { return e.slot == last.slot; });
    }
  }
};

thread_local Values t_values;

}  // namespace

ThreadSlot::ThreadSlot(Cleanup cleanup) : m_cleanup(cleanup) {}

void* ThreadSlot::Get() const {
  for (const Entry& e : t_values.entries)
    if (e.slot == this) return e.value;
  return nullptr;
}

void ThreadSlot::Set(void* value) {
  for (Entry& e : t_values.entries)
    if (e.slot == this) {
      e.value = value;
      return;
    }
  t_values.entries.push_back({this, m_cleanup, value});
}

}  // namespace platform

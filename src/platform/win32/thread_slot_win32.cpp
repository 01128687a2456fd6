#include "platform/thread_slot.h"

#include <windows.h>

#include <cstdlib>

namespace platform {
namespace {

struct Entry {
  ThreadSlot::Cleanup cleanup;
  void* value;
};

// Fiber-local storage calls this on the ending thread, after the runtime's own thread clean-up.
void NTAPI OnThreadEnd(void* data) {
  auto* entry = static_cast<Entry*>(data);
  if (entry->value) entry->cleanup(entry->value);
  delete entry;
}

}  // namespace

ThreadSlot::ThreadSlot(Cleanup cleanup) : m_cleanup(cleanup) {
  const DWORD index = FlsAlloc(OnThreadEnd);
  if (index == FLS_OUT_OF_INDEXES) std::abort();  // a handful of slots per process: cannot happen
  m_index = index;
}

void* ThreadSlot::Get() const {
  const auto* entry = static_cast<const Entry*>(FlsGetValue(static_cast<DWORD>(m_index)));
  return entry ? entry->value : nullptr;
}

void ThreadSlot::Set(void* value) {
  auto* entry = static_cast<Entry*>(FlsGetValue(static_cast<DWORD>(m_index)));
  if (!entry) {
    entry = new Entry{m_cleanup, nullptr};
    FlsSetValue(static_cast<DWORD>(m_index), entry);
  }
  entry->value = value;
}

}  // namespace platform

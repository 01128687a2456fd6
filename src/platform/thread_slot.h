// A per-thread value handed to a clean-up function on its own thread when that thread ends.
// The kit keeps its per-thread loop here instead of in a thread_local object: with the Windows
// toolchain's emulated TLS, such an object's storage can be freed before its destructor runs.
#pragma once

namespace platform {

class ThreadSlot {
 public:
  using Cleanup = void (*)(void* value);
  // Slots live as long as the program: make them static.
  explicit ThreadSlot(Cleanup cleanup);
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;

  // The calling thread's value; null until Set.
  void* Get() const;
  // The value stays readable while the clean-up runs.
  void Set(void* value);

 private:
  Cleanup m_cleanup;
  unsigned long m_index = 0;  // the system's slot, where it has one
};

}  // namespace platform

/*
 * Helper pauses go through a function held in an atomic pointer; when none is set, the platform
 * sleep runs.
 */
#include "system/pause.h"

#include <atomic>

#include "platform/clock.h"

namespace FuntionImpl {
namespace {
std::atomic<PauseFunction> g_pause{nullptr};
}

void Pause(unsigned ms) {
  if (PauseFunction f = g_pause.load()) return f(ms);
  platform::SleepMs(ms);
}

void SetPauseFunction(PauseFunction pause) { g_pause = pause; }

}  // namespace FuntionImpl

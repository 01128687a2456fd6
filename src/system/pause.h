// The pauses of the system helpers, replaceable so that tests run them without waiting.
#pragma once

namespace FuntionImpl {

void Pause(unsigned ms);
using PauseFunction = void (*)(unsigned ms);
// Null restores the real sleep. Set before the helpers run on other threads.
void SetPauseFunction(PauseFunction pause);

}  // namespace FuntionImpl

#include "platform/console.h"

namespace platform {

// A program started from a terminal already writes to it.
bool AttachDebugConsole() { return true; }

bool InitializeApartment() { return true; }
void UninitializeApartment() {}

}  // namespace platform

// The debug console and the process's apartment for the system's component objects.
#pragma once

namespace platform {

// Gives the process a console and points standard output at it; where standard output already
// reaches the user's terminal this does nothing. False when no console could be had.
bool AttachDebugConsole();

// The calling thread's single-threaded apartment (Windows); elsewhere there is none to enter.
bool InitializeApartment();
void UninitializeApartment();

}  // namespace platform

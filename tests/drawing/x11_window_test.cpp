// The X11 window under a private Xvfb server; skipped where Xvfb is not installed.
#include <gtest/gtest.h>

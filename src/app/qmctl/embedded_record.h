// The skin package's product record as the installer window reads it at start.
#pragma once
#include <memory>
#include <string>

#include "kit/paint_manager.h"

namespace qmctl {

// Hands the skin (the file, or the built-in package when null) to the kit and builds the main
// layout into `manager`. An empty result is success; otherwise the problem, for standard error.
std::string LoadSkinLayout(const char* skinFile, CPaintManagerUI& manager);

}  // namespace qmctl

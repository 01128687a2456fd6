// The skin package with the embedded product record, opened as the installer window opens it.
#pragma once

class CPaintManagerUI;

namespace qmctl {

// Takes the built-in package, or skinFile when given, and builds the main window's layout into
// manager. On failure prints "qmctl COMMAND: ..." on standard error and returns false.
bool OpenSkin(const char* command, const char* skinFile, CPaintManagerUI& manager);

}  // namespace qmctl

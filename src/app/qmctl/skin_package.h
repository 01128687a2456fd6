// The skin package a command works on: a file named with --skin, or the one built into the tool.
#pragma once

namespace qmctl {

// Hands the package to the window kit; 0 when it is a readable zip, otherwise 1 after saying why
// on standard error as "qmctl COMMAND: ...".
int UseSkinPackage(const char* command, const char* skinFile);

}  // namespace qmctl

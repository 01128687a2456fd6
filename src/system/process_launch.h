// Starting the installed product, and finding its program under the install folder.
#pragma once
#include <string>

namespace FuntionImpl {

// Commands are one quoted full path each; startMode non-zero starts with the installer's rights,
// zero through the desktop shell with the user's. A second command shorter than 7 characters is
// absent. 0 when the main program started, -1 when not.
int StartTargetMainExe(std::wstring mainCommand, int startMode, std::wstring secondCommand);

// The first file of that name in the folder or below it (depth first), or the empty string.
std::wstring SearchFileInFolder(std::wstring folder, std::wstring fileName);

}  // namespace FuntionImpl

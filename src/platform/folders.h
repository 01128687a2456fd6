// Special folders and the program's own location.
#pragma once
#include <filesystem>

namespace platform {

std::filesystem::path ProgramPath();      // full path of the running program
std::filesystem::path TempFolder();       // the user's temporary folder, long form
std::filesystem::path DesktopFolder();    // the user's desktop
std::filesystem::path ProgramsFolder();   // where products install by default
std::filesystem::path RuntimeFolder();    // named locks and per-instance endpoints live here
std::filesystem::path RegistryFolder();   // root of the file-backed registry stand-in

enum class FolderResult {
  Made,        // created now; the last part is private to the user
  Existing,    // already a folder of this user that no one else can write to
  NotAFolder,  // something other than a folder stands at the path
  Unsafe,      // a link, or a folder another user owns or may write to
  Failed,
};
// Creates the folder with its parents. An existing last part is trusted only when it is a real
// folder of this user that no one else can write to: shared places such as the temporary folder
// must not hand the installer a folder somebody else prepared.
FolderResult MakeUserFolder(const std::filesystem::path& dir);

}  // namespace platform

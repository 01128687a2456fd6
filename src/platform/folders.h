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

}  // namespace platform

// The diagnostic log of a run: one file per run in the working folder, mirrored to standard output.
#pragma once
#include <string>

class CConfigure;
class CPaintManagerUI;

namespace app {

// Working folder + separator + the package file name with the start stamp in place of the version,
// less its 4-character extension, + ".log".
std::wstring LogFilePath(const std::wstring& workDir, CPaintManagerUI& manager, const std::wstring& startStamp);
// Makes the working folder and points the logger at the run's file. False, with no log file (the
// lines still reach standard output), when the folder cannot be made.
bool SetupLogFile(const CConfigure& config, CPaintManagerUI& manager, const std::wstring& startStamp,
                  std::wstring& workDir, std::wstring& logPath);
// Standard output only, in the log file's line format (tools).
void ConfigureConsoleLog();

}  // namespace app

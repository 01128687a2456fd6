// The diagnostic log: easylogging++'s "default" logger at information level.
#pragma once
#include <string>

#include <easylogging++.h>

#include "platform/windows_macros.h"

namespace qmlog {

// The information level in the program's line format, to standard output and/or a file (system code
// page path; empty for none). With neither, the level is off.
void ConfigureLog(bool toStandardOutput, const std::string& ansiPath);
// The same lines on standard error only (tools whose standard output carries their result).
void ConfigureLogToStandardError();
// The run's log: the file and standard output.
inline void ConfigureLogFile(const std::string& ansiPath) { ConfigureLog(true, ansiPath); }
// Local time as 17 digits: yyyyMMddHHmmssSSS.
std::string StartStamp();

}  // namespace qmlog

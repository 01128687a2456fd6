// The diagnostic log: easylogging++'s "default" logger at information level.
#pragma once
#include <string>

#include <easylogging++.h>

namespace qmlog {

// Points the default logger at the file (system code page path) and standard output.
void ConfigureLogFile(const std::string& ansiPath);
// Local time as 17 digits: yyyyMMddHHmmssSSS.
std::string StartStamp();

}  // namespace qmlog

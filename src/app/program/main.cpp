// qm_downloader: the installer program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program/installer_main.h"
#include "system/logging.h"
#include "system/text_helpers.h"

int main(int argc, char** argv) {
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += L' ';
    commandLine += FuntionImpl::AnsiToWide(argv[i]);
  }
  const int code = app::RunInstaller(commandLine);
  // The window's threads are never joined and may still run: the process ends under them without
  // tearing down the statics they use.
  el::Loggers::flushAll();
  std::fflush(nullptr);
  std::_Exit(code);
}

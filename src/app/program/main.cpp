// qm_downloader: the installer program.
#include <string>

#include "app/program/installer_main.h"
#include "system/text_helpers.h"

int main(int argc, char** argv) {
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += L' ';
    commandLine += FuntionImpl::AnsiToWide(argv[i]);
  }
  return app::RunInstaller(commandLine);
}

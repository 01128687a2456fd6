#include <cstdio>

#include "app/qmctl/commands.h"

int RunDownloadCommand(int, char**) {
  std::fprintf(stderr, "qmctl: not built yet\n");
  return 2;
}

// qmctl md5: digests as md5sum prints them.
#include <cstdio>

#include "app/qmctl/commands.h"
#include "download/file_md5.h"

int RunMd5Command(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: qmctl md5 FILE...\n", stderr);
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::string hex;
    if (!FileMd5Hex(argv[i], hex)) {
      std::fprintf(stderr, "qmctl: %s: cannot be read\n", argv[i]);
      status = 1;
      continue;
    }
    std::printf("%s  %s\n", hex.c_str(), argv[i]);
  }
  return status;
}

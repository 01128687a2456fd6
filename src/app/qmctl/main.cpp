#include <cstdio>
#include <cstring>

#include "app/qmctl/commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* usage;
};

constexpr Command kCommands[] = {
    {"config", RunConfigCommand, "config [--skin FILE]        refresh the product record and print it"},
    {"download", RunDownloadCommand,
     "download [--threads N] [--probe-event] [--min-size] URL FILE   segmented, resumable download"},
    {"md5", RunMd5Command, "md5 FILE                    digest of a file, as md5sum prints it"},
};

int Usage() {
  std::fprintf(stderr, "usage: qmctl COMMAND ...\n");
  for (const auto& c : kCommands) std::fprintf(stderr, "  qmctl %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const auto& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
  return Usage();
}

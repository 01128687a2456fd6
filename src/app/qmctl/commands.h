// Commands of the release engineers' tool; each returns the process exit code.
#pragma once

int RunConfigCommand(int argc, char** argv);    // qmctl config [--skin FILE]
int RunDownloadCommand(int argc, char** argv);  // qmctl download [--threads N] [--probe-event] [--min-size] URL FILE
int RunMd5Command(int argc, char** argv);       // qmctl md5 FILE

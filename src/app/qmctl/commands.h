// Commands of the release engineers' tool; each returns the process exit code. Their synopses and
// options are in usage.cpp.
#pragma once

int RunConfigCommand(int argc, char** argv);
int RunDownloadCommand(int argc, char** argv);
int RunMd5Command(int argc, char** argv);
int RunVerifyCommand(int argc, char** argv);
int RunEventCommand(int argc, char** argv);
int RunIdentityCommand(int argc, char** argv);
int RunCompanionsCommand(int argc, char** argv);
int RunCountryCommand(int argc, char** argv);
int RunProxyCommand(int argc, char** argv);
int RunSkinPreviewCommand(int argc, char** argv);
int RunSnapshotCommand(int argc, char** argv);

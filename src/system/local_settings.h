// Modes switched on by "qm_downloader.cfg" beside the program; read anew at every call.
#pragma once

namespace FuntionImpl {

bool IsTestEnv();
bool IsReplacePackage();
bool IsAutoRun();
bool IsFullLog();

}  // namespace FuntionImpl

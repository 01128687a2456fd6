// easylogging++ brings windows.h into every file that logs. Its A/W macros would rename the
// system's own functions that share a name with a Win32 function; this takes them back.
#pragma once
#ifdef _WIN32
#undef FindResource
#undef GetFileSize
#undef CreateMutex
#undef GetTempPath
#undef ERROR
#endif

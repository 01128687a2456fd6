// The reporting library's plain exported functions.
#pragma once
#include "weblog/iweblog.h"

#if defined(_WIN32)
#define QM_WEBLOG_EXPORT __declspec(dllexport)
#else
#define QM_WEBLOG_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// A new reporting object, or null when it cannot be made.
QM_WEBLOG_EXPORT IWebLog* CreateExportObj();
// Null is ignored. No transfer of the object may still be running.
QM_WEBLOG_EXPORT void DestroyExportObj(IWebLog* obj);
// Returns 0 at once; a thread of its own establishes the identity and posts the user log.
QM_WEBLOG_EXPORT int NSISLog(int opId, int softwareId, int languageId, int siteId);
}

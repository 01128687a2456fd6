/*
 * C entry points that create and destroy the reporting object and send one install log in the
 * background.
 */
#include "weblog/exports.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "weblog/weblog.h"

extern "C" {

IWebLog* CreateExportObj() {
  std::error_code ec;
  // The object's folder is the current directory. On error the path is empty, and failed
  // allocation returns null.
  std::filesystem::path folder = std::filesystem::current_path(ec);
  return new (std::nothrow) WebLog(folder);
}

void DestroyExportObj(IWebLog* obj) { delete static_cast<WebLog*>(obj); }

int NSISLog(int opId, int softwareId, int languageId, int siteId) {
  IWebLog* log = CreateExportObj();
  if (!log) return 0;
  try {
    // The thread owns the object: the caller never learns when it ends.
    std::thread([=] {
      int rc = -1;
      // Makes up to three identity attempts and posts only after one succeeds. The object is
      // destroyed either way.
      for (int attempt = 0; attempt < 3 && rc != 0; ++attempt) rc = log->GetUserIdentity(nullptr, nullptr);
      if (rc == 0) log->PostUserLog(opId, 1, "", softwareId, languageId, siteId, "", "", 0, 0);
      DestroyExportObj(log);
    }).detach();
  } catch (const std::system_error&) {
    // Frees the object here when no thread could take it.
    DestroyExportObj(log);
  }
  return 0;
}

}  // extern "C"

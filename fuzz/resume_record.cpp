// The resume record beside a partly downloaded file: read, checked against a length, and for a
// record that passes, the driver's sums and a save that must read back as the same valid record.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "download/download_task_manager.h"
#include "download/task.h"
#include "fuzz_support.h"

namespace {

std::filesystem::path RecordPath() {
  const char* tmp = std::getenv("TMPDIR");
  return std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
         ("qm_fuzz_record_" + std::to_string(::getpid()) + ".xml");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  static const std::string path = RecordPath().string();
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ignored;
                                 std::filesystem::remove(path, ignored);
                                 std::filesystem::remove(path + ".tmp", ignored);
                               }),
                               true);
  (void)cleanup;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The address is never fetched: the check is given the length a probe would have learned.
  CDownloadTaskManager record("http://127.0.0.1:9/pkg.bin", "pkg.bin", path);
  record.readTaskInfo();
  const std::int64_t length =
      record.ContentLength > 0 && record.ContentLength < kMaxContentLength ? record.ContentLength : 3145728;
  if (record.checkTaskInfo(length) != 1) return 0;

  record.downloadedBytes();
  record.totalRequests();
  record.allDone();
  record.addDownloadTime(1000);
  record.saveTaskInfo();
  CDownloadTaskManager again("http://127.0.0.1:9/pkg.bin", "pkg.bin", path);
  again.readTaskInfo();
  if (again.checkTaskInfo(length) != 1 || again.allTasks().size() != record.allTasks().size()) std::abort();
  while (!record.takeRun(8).empty()) {
  }
  return 0;
}

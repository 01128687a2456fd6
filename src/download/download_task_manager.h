// The tasks of one download: length probe, segmentation, and the XML resume record beside the file.
// All operations run on one thread at a time (the caller during set-up, then the driver).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <curl/curl.h>

#include "download/task_manager.h"

class CDownloadTask;

class CDownloadTaskManager : public CTaskManager {
 public:
  CDownloadTaskManager(std::string remotePath, std::string localPath, std::string recordPath);

  // File length through redirects (0 when none was learned); `code` gets the last probe's result,
  // `cdn` the CDN result of the last probe that named one.
  std::int64_t getContentLength(CURLcode& code, std::string& cdn);
  int generateDownloadTask(const std::string& label);
  int loadDownloadTask(const std::string& label);
  int saveTaskInfo();
  int readTaskInfo();
  // 1 valid, 2 the file's length changed, 3 the segments do not fit together.
  int checkTaskInfo();
  // The same check against a length learned otherwise (checkTaskInfo probes it).
  int checkTaskInfo(std::int64_t probedLength) const;
  void resetTasks();

  bool allDone() const;
  std::int64_t downloadedBytes() const;
  int totalRequests() const;
  std::int64_t addDownloadTime(std::int64_t ms);

  const std::string& remotePath() const { return m_strRemotePath; }
  const std::string& localPath() const { return m_strLocalPath; }
  const std::string& recordPath() const { return m_strRecordPath; }
  CDownloadTask* task(std::size_t index) const;

  // The oldest waiting task and the waiting tasks right behind it that continue it in the file, up
  // to maxTasks that still need bytes: one request fetches them all. Empty when nothing waits.
  std::vector<CTask*> takeRun(int maxTasks);
  // Every waiting task, in file order: the run of one whole-file stream.
  std::vector<CTask*> takeAllWaiting();

  std::int64_t ContentLength = 0;
  std::int64_t DownloadTime = 0;

  // Pause between failed length probes (tests shorten it).
  unsigned m_nProbeRetryMs = 100;
  // Tests only: runs while a save reads a task's progress, between its two reads, so that a test
  // can finish the task exactly there.
  std::function<void(CDownloadTask&)> m_betweenProgressReads;

  // How the last length probe ended, for a caller that explains a failure to a person.
  struct ProbeOutcome {
    CURLcode code = CURLE_OK;
    long httpStatus = 0;    // final status; 0 when no reply came
    bool tooLarge = false;  // a length beyond the engine's limit was refused
  };
  ProbeOutcome m_lastProbe;
  // The address the restored resume record was made for; empty when the tasks were generated.
  std::string m_strRestoredFrom;

 private:
  std::string m_strRecordPath;
  std::string m_strRemotePath;
  std::string m_strLocalPath;
};

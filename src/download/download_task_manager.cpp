/*
 * Turns one remote file into segment tasks and keeps them consistent with the resume record.
 * generateDownloadTask probes the length up to five times and cuts it into kSegmentSize segments;
 * loadDownloadTask instead restores the record when checkTaskInfo accepts it against a fresh
 * probe, and otherwise regenerates. Workers then take waiting tasks through takeRun or
 * takeAllWaiting, and the summary methods read every task's positions. Positions are inclusive: a
 * task is complete when DownloadedPos equals EndPos, and the last segment's EndPos is the length
 * itself.
 */
#include "download/download_task_manager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include "download/error_codes.h"
#include "platform/clock.h"
#include "system/logging.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

CDownloadTaskManager::CDownloadTaskManager(std::string remotePath, std::string localPath,
                                           std::string recordPath)
    : m_strRecordPath(std::move(recordPath)),
      m_strRemotePath(std::move(remotePath)),
      m_strLocalPath(std::move(localPath)) {}

// Null past the end; the cast relies on every entry being a CDownloadTask, as generateDownloadTask
// adds them.
CDownloadTask* CDownloadTaskManager::task(std::size_t index) const {
  return index < m_allTasks.size() ? static_cast<CDownloadTask*>(m_allTasks[index].get()) : nullptr;
}

std::vector<CTask*> CDownloadTaskManager::takeRun(int maxTasks) {
  std::vector<CTask*> run;
  CTask* first = takeTask();
  if (!first) return run;
  run.push_back(first);
  // A head already complete (its request failed right after its last byte) needs no bytes: it takes
  // no place of the share, which counts only what is missing.
  const auto* head = static_cast<const CDownloadTask*>(first);
  // With maxTasks 3 and a complete head, up to three more untouched tasks can join, so the run
  // holds four tasks.
  int needing = head->DownloadedPos == head->EndPos ? 0 : 1;
  while (needing < maxTasks && hasQueued()) {
    const auto* prev = static_cast<const CDownloadTask*>(run.back());
    const auto* next = static_cast<const CDownloadTask*>(m_waitingQueue.front());
    // Only untouched tasks that start where the previous one ends share its request.
    if (prev->isLastSegment() || next->StartPos != prev->EndPos + 1 || next->DownloadedPos != next->StartPos ||
        next->RemotePath != prev->RemotePath)
      break;
    run.push_back(takeTask());
    ++needing;
  }
  return run;
}

std::vector<CTask*> CDownloadTaskManager::takeAllWaiting() {
  std::vector<CTask*> run;
  while (CTask* t = takeTask()) run.push_back(t);
  // File order lets one whole-file stream fill the tasks as its bytes arrive, whatever order the
  // queue held them in.
  std::sort(run.begin(), run.end(), [](const CTask* a, const CTask* b) {
    return static_cast<const CDownloadTask*>(a)->StartPos < static_cast<const CDownloadTask*>(b)->StartPos;
  });
  return run;
}

int CDownloadTaskManager::generateDownloadTask(const std::string& label) {
  std::string results[5] = {"Null", "Null", "Null", "Null", "Null"};
  std::int64_t length = 0;
  CURLcode code = CURLE_OK;
  std::string cdn;
  for (int attempt = 0; attempt < 5; ++attempt) {
    length = getContentLength(code, cdn);
    if (length > 0) {
      results[attempt] = "Success";
      break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "error:%d", static_cast<int>(code));
    results[attempt] = text;
    // The pause follows every failed attempt, the fifth included.
    platform::SleepMs(m_nProbeRetryMs);
  }
  const std::string joined = results[0] + "/" + results[1] + "/" + results[2] + "/" + results[3] + "/" + results[4];
  if (!label.empty()) telemetry::LogEvent(names::kOther, names::kDownloadProbes, joined.c_str(), false);
  LOG(INFO) << " GetSize: " << label << ", " << joined;
  if (length <= 0) {
    LOG(INFO) << " [Error]: " << "Get ContentLength Fail, tried 5 times";
    // Only the last attempt's code picks the error.
    return code == CURLE_TOO_MANY_REDIRECTS ? ErrTooManyRedirects : ErrGetContentLength;
  }

  ContentLength = length;
  // For a length of 2*kSegmentSize+100 this gives two tasks, 0..kSegmentSize-1 and
  // kSegmentSize..length; a length below kSegmentSize still gets one task, 0..length.
  TasksCount = static_cast<int>(length / kSegmentSize);
  if (TasksCount == 0) TasksCount = 1;
  for (int k = 1; k <= TasksCount; ++k) {
    auto task = std::make_unique<CDownloadTask>();
    task->StartPos = (k - 1) * kSegmentSize;
    task->DownloadedPos = task->StartPos;
    // The last segment ends at length rather than length-1, which checkTaskInfo expects as
    // ContentLength + 1 and the worker's limit mirrors.
    task->EndPos = k == TasksCount ? length : k * kSegmentSize - 1;
    task->TaskStatus = TaskNew;
    task->RemotePath = m_strRemotePath;
    task->LocalPath = m_strLocalPath;
    task->TaskId = k;
    task->RequestTimes = 0;
    task->ContentLength = length;
    task->m_strCdnProbe = cdn;
    addTask(std::move(task));
  }
  return ErrSuccess;
}

int CDownloadTaskManager::loadDownloadTask(const std::string& label) {
  m_strRestoredFrom.clear();
  // A record that cannot be opened counts as absent.
  if (!std::ifstream(m_strRecordPath, std::ios::binary).is_open()) return generateDownloadTask(label);
  readTaskInfo();
  // Results 2 and 3 both drop the restored tasks before regenerating, so no stale segment
  // survives.
  if (checkTaskInfo() == 1) {
    if (const CDownloadTask* first = task(0)) m_strRestoredFrom = first->RemotePath;
    // The record's address may have expired (signed CDN addresses do); this run's address, checked
    // to have the same length just now, serves the rest.
    for (std::size_t i = 0; i < m_allTasks.size(); ++i) task(i)->RemotePath = m_strRemotePath;
    LOG(INFO) << " Load tasks from file success!";
    return ErrSuccess;
  }
  LOG(INFO) << " taskinfo file error";
  resetTasks();
  return generateDownloadTask(label);
}

int CDownloadTaskManager::checkTaskInfo() {
  CURLcode code = CURLE_OK;
  std::string cdn;
  return checkTaskInfo(getContentLength(code, cdn));
}

int CDownloadTaskManager::checkTaskInfo(std::int64_t probedLength) const {
  // The length is compared before the record's other numbers are trusted.
  if (probedLength != ContentLength) return 2;
  // A record this program wrote never has these; anything else is a damaged record. Every number
  // of the record is checked against the length before any arithmetic is done with it.
  if (ContentLength < 0 || ContentLength >= kMaxContentLength) return 3;
  if (TasksCount != static_cast<int>(m_allTasks.size()) || DownloadTime < 0) return 3;
  std::int64_t expected = 0;
  for (std::size_t i = 0; i < m_allTasks.size(); ++i) {
    const CDownloadTask* t = task(i);
    if (t->StartPos != expected || t->EndPos < t->StartPos || t->EndPos > ContentLength) return 3;
    // Ties each segment to its TaskId, so a reordered or renumbered record is refused.
    if (t->StartPos != (static_cast<std::int64_t>(t->TaskId) - 1) * kSegmentSize) return 3;
    const std::int64_t pos = t->DownloadedPos;
    if (pos < t->StartPos || pos > t->EndPos || (t->TaskStatus == TaskDone && pos != t->EndPos)) return 3;
    expected = t->EndPos + 1;
  }
  // Two tasks ending at kSegmentSize-1 and ContentLength leave expected at ContentLength+1, so the
  // segments exactly cover the file.
  return expected == ContentLength + 1 ? 1 : 3;
}

void CDownloadTaskManager::resetTasks() {
  clearTasks();
  ContentLength = 0;
  DownloadTime = 0;
}

bool CDownloadTaskManager::allDone() const {
  for (const auto& t : m_allTasks)
    if (t->TaskStatus != TaskDone) return false;
  return true;
}

std::int64_t CDownloadTaskManager::downloadedBytes() const {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < m_allTasks.size(); ++i) {
    const CDownloadTask* t = task(i);
    // An untouched task adds one byte and a complete one EndPos-StartPos+1, so the total is
    // ContentLength+1 when every task is done.
    sum += t->DownloadedPos - t->StartPos + 1;
  }
  return sum;
}

int CDownloadTaskManager::totalRequests() const {
  int sum = 0;
  for (std::size_t i = 0; i < m_allTasks.size(); ++i) sum += task(i)->RequestTimes;
  return sum;
}

std::int64_t CDownloadTaskManager::addDownloadTime(std::int64_t ms) {
  // The sum starts from a record's number: it stops at the top instead of wrapping around.
  if (ms > 0 && DownloadTime > std::numeric_limits<std::int64_t>::max() - ms)
    DownloadTime = std::numeric_limits<std::int64_t>::max();
  else
    DownloadTime += ms;
  return DownloadTime;
}

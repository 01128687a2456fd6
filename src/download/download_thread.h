// A worker that fetches a run of adjacent segment tasks with one request and its own HTTP client, and
// writes the bytes into the pool's shared file, task after task.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "download/engine_signals.h"
#include "download/thread.h"
#include "net/libcurl_tool.h"
#include "net/segment_sink.h"

namespace platform {
class RandomAccessFile;
}
class CDownloadTask;

class CDownloadThread : public CThread, public ISegmentSink {
 public:
  CDownloadThread(platform::NamedMutex* fileMutex, std::shared_ptr<platform::RandomAccessFile> file,
                  std::shared_ptr<EngineSignals> signals = std::make_shared<EngineSignals>());

  int run() override;

  int segmentTaskId() const override;
  std::int64_t segmentContentLength() const override;
  std::string& segmentCdnTrail() override;
  const std::string& segmentCdnProbe() const override;
  SegmentReply& segmentReply() override { return m_reply; }
  bool segmentTakesWholeFile() const override { return m_bWholeStream; }
  bool segmentExpired() const override;
  std::size_t downloadFunc(const char* data, std::size_t count) override;

  // Longest a received byte waits in the buffer before it is written (progress stays visible on
  // slow links).
  static constexpr std::chrono::milliseconds kFlushInterval{250};
  // Gathered writes stay small: here single writes of 512 KiB and more cost the kernel about twice
  // the time per byte to put into the page cache (measured: 0.4-0.5 s sys per GiB at 128-256 KiB,
  // 0.9-1.2 s at 512 KiB-1 MiB); still one file lock per 128 KiB instead of one per delivery.
  static constexpr std::size_t kBufferSize = 128 * 1024;
  static constexpr std::size_t kDirectWrite = 64 * 1024;
  // A request may take this long per task of its run: a run is a row of segment requests in one.
  static constexpr std::chrono::seconds kTaskTimeLimit{20};

 private:
  CDownloadTask* task() const;
  // Writes the buffered bytes at their place; false when not all could be written.
  bool flush();
  // Writes bytes at m_nNextPos under the file mutex and publishes DownloadedPos.
  bool writeOut(const char* data, std::size_t count);
  // Takes up to `count` bytes for the current task; returns how many, 0 once it is full.
  std::size_t take(const char* data, std::size_t count, bool& ok);
  // The current task is full: it is done and the next task of the run becomes current. False at
  // the run's last task, or when `ok` turns false (the buffer could not be written).
  bool advance(bool& ok);
  // A whole-file reply to a range request: from now on one stream carries the download.
  void noteRangesIgnored();
  // Sets the states of the run's tasks after the request.
  void settle(CURLcode result);

  std::shared_ptr<platform::RandomAccessFile> m_pFile;
  std::shared_ptr<EngineSignals> m_pSignals;
  CLibcurlTool m_curl;
  SegmentReply m_reply;
  // The run of the current request; m_nCurrent indexes the task taking bytes now.
  std::vector<CDownloadTask*> m_tasks;
  std::size_t m_nCurrent = 0;
  std::int64_t m_nCurrentFrom = 0;  // the current task's position when it became current
  // File position of the next body byte; -1 until the first delivery of the request.
  std::int64_t m_nStreamPos = -1;
  bool m_bRunFilled = false;  // a whole-file stream went past the run's last task
  bool m_bStopped = false;    // the run ended early at a task boundary because the download stops
  // The current task's bytes: buffered ones belong at m_nNextPos onwards.
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_nBuffered = 0;
  std::int64_t m_nNextPos = 0;
  std::chrono::steady_clock::time_point m_lastFlush;
  std::chrono::steady_clock::time_point m_deadline;
};

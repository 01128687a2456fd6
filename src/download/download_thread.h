// A worker that fetches one segment task at a time with its own HTTP client and writes the bytes
// into the pool's shared file.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>

#include "download/thread.h"
#include "net/libcurl_tool.h"
#include "net/segment_sink.h"

namespace platform {
class RandomAccessFile;
}
class CDownloadTask;

class CDownloadThread : public CThread, public ISegmentSink {
 public:
  CDownloadThread(platform::NamedMutex* fileMutex, std::shared_ptr<platform::RandomAccessFile> file);

  int run() override;

  int segmentTaskId() const override;
  std::int64_t segmentContentLength() const override;
  std::string& segmentCdnTrail() override;
  const std::string& segmentCdnProbe() const override;
  SegmentReply& segmentReply() override { return m_reply; }
  std::size_t downloadFunc(const char* data, std::size_t count) override;

  // Longest a received byte waits in the buffer before it is written (progress stays visible on
  // slow links).
  static constexpr std::chrono::milliseconds kFlushInterval{250};
  // Gathered writes stay small: here single writes of 512 KiB and more cost the kernel about twice
  // the time per byte to put into the page cache (measured: 0.4-0.5 s sys per GiB at 128-256 KiB,
  // 0.9-1.2 s at 512 KiB-1 MiB); still one file lock per 128 KiB instead of one per delivery.
  static constexpr std::size_t kBufferSize = 128 * 1024;
  static constexpr std::size_t kDirectWrite = 64 * 1024;

 private:
  CDownloadTask* task() const;
  // Writes the buffered bytes at their place; false when not all could be written.
  bool flush();
  // Writes bytes at m_nNextPos under the file mutex and publishes DownloadedPos.
  bool writeOut(const char* data, std::size_t count);

  std::shared_ptr<platform::RandomAccessFile> m_pFile;
  CLibcurlTool m_curl;
  SegmentReply m_reply;
  // The current request's bytes: buffered ones belong at m_nNextPos onwards.
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_nBuffered = 0;
  std::int64_t m_nNextPos = 0;
  std::chrono::steady_clock::time_point m_lastFlush;
};

#include "download/download_thread.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "download/task.h"
#include "platform/named_mutex.h"
#include "platform/random_access_file.h"
#include "system/logging.h"
#include "system/text_helpers.h"

CDownloadThread::CDownloadThread(platform::NamedMutex* fileMutex,
                                 std::shared_ptr<platform::RandomAccessFile> file)
    : CThread(fileMutex), m_pFile(std::move(file)) {
  if (!m_curl.valid()) LOG(INFO) << "  m_pCurl init error !!!";
}

CDownloadTask* CDownloadThread::task() const { return static_cast<CDownloadTask*>(m_pTask); }

int CDownloadThread::segmentTaskId() const { return task() ? task()->TaskId.load() : 0; }
std::int64_t CDownloadThread::segmentContentLength() const { return task() ? task()->ContentLength : 0; }
std::string& CDownloadThread::segmentCdnTrail() { return task()->m_strCdnTrail; }
const std::string& CDownloadThread::segmentCdnProbe() const { return task()->m_strCdnProbe; }

int CDownloadThread::run() {
  CDownloadTask* t = task();
  if (!t) return 1;
  if (t->DownloadedPos == t->EndPos) {
    t->TaskStatus = TaskDone;
    return 1;
  }
  m_nBuffered = 0;
  m_nNextPos = t->DownloadedPos;
  m_lastFlush = std::chrono::steady_clock::now();
  const CURLcode result = m_curl.httpDownloadContent(t->RemotePath, t->DownloadedPos, t->EndPos, t->ContentLength, this);
  flush();  // what arrived before the request ended stays, and the next request continues after it
  if (result == CURLE_OK && t->DownloadedPos == t->EndPos) {
    t->TaskStatus = TaskDone;
  } else {
    ++t->RequestTimes;
    t->TaskStatus = TaskFailed;
  }
  return 1;
}

std::size_t CDownloadThread::downloadFunc(const char* data, std::size_t count) {
  CDownloadTask* t = task();
  // One past the last byte this segment takes: the last segment ends with the file.
  const std::int64_t limit = t->isLastSegment() ? t->EndPos : t->EndPos + 1;
  const std::int64_t room = std::max<std::int64_t>(0, limit - m_nNextPos - static_cast<std::int64_t>(m_nBuffered));
  const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(count)));

  bool ok = true;
  std::size_t copied = 0;
  // A large delivery with nothing waiting goes straight to the file: no copy through the buffer.
  if (m_nBuffered == 0 && take >= kDirectWrite) {
    ok = writeOut(data, take);
    copied = take;
  }
  if (copied < take && !m_buffer) m_buffer.reset(new char[kBufferSize]);  // only touched as it fills
  while (copied < take && ok) {
    const std::size_t n = std::min(take - copied, kBufferSize - m_nBuffered);
    std::memcpy(m_buffer.get() + m_nBuffered, data + copied, n);
    m_nBuffered += n;
    copied += n;
    if (m_nBuffered == kBufferSize) ok = flush();
  }
  const bool segmentFull = m_nNextPos + static_cast<std::int64_t>(m_nBuffered) == limit;
  if (ok && m_nBuffered > 0 &&
      (segmentFull || take < count || std::chrono::steady_clock::now() - m_lastFlush >= kFlushInterval))
    ok = flush();

  const std::size_t written = ok ? take : 0;
  if (written != count) {
    LOG(INFO) << " Thread: " << t->TaskId << FuntionImpl::WideToAnsi(L" Write Error. Task id：") << t->TaskId
              << " Download to:" << t->DownloadedPos << " Receive:" << count << " Write:" << written
              << " Task EndPos:" << t->EndPos;
  }
  return written;
}

bool CDownloadThread::flush() {
  if (m_nBuffered == 0) return true;
  const bool ok = writeOut(m_buffer.get(), m_nBuffered);
  m_nBuffered = 0;
  return ok;
}

bool CDownloadThread::writeOut(const char* data, std::size_t count) {
  CDownloadTask* t = task();
  std::int64_t written;
  {
    std::lock_guard<platform::NamedMutex> lock(*m_pFileMutex);
    written = m_pFile->writeAt(m_nNextPos, data, count);
    if (written < 0) written = 0;
    m_nNextPos += written;
    // DownloadedPos = EndPos means complete, so a segment short of only its last byte stays one below.
    std::int64_t published = std::min(m_nNextPos, t->EndPos);
    if (published == t->EndPos && m_nNextPos == t->EndPos && !t->isLastSegment()) published = t->EndPos - 1;
    t->DownloadedPos = published;
  }
  m_lastFlush = std::chrono::steady_clock::now();
  return written == static_cast<std::int64_t>(count);
}

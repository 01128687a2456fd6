#include "download/download_thread.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "download/task.h"
#include "platform/named_mutex.h"
#include "platform/random_access_file.h"
#include "system/logging.h"
#include "system/text_helpers.h"

CDownloadThread::CDownloadThread(platform::NamedMutex* fileMutex, std::shared_ptr<platform::RandomAccessFile> file,
                                 std::shared_ptr<EngineSignals> signals)
    : CThread(fileMutex), m_pFile(std::move(file)), m_pSignals(std::move(signals)) {
  if (!m_curl.valid()) LOG(INFO) << "  m_pCurl init error !!!";
}

CDownloadTask* CDownloadThread::task() const {
  return m_nCurrent < m_tasks.size() ? m_tasks[m_nCurrent] : static_cast<CDownloadTask*>(m_pTask);
}

int CDownloadThread::segmentTaskId() const { return task() ? task()->TaskId.load() : 0; }
std::int64_t CDownloadThread::segmentContentLength() const { return task() ? task()->ContentLength : 0; }
std::string& CDownloadThread::segmentCdnTrail() { return task()->m_strCdnTrail; }
const std::string& CDownloadThread::segmentCdnProbe() const { return task()->m_strCdnProbe; }

bool CDownloadThread::segmentExpired() const { return std::chrono::steady_clock::now() > m_deadline; }

int CDownloadThread::run() {
  m_tasks.clear();
  for (CTask* t : m_run) m_tasks.push_back(static_cast<CDownloadTask*>(t));
  m_nCurrent = 0;
  // Tasks complete already (a delivery cut at their end last time) need no bytes.
  while (m_nCurrent < m_tasks.size() && m_tasks[m_nCurrent]->DownloadedPos == m_tasks[m_nCurrent]->EndPos)
    m_tasks[m_nCurrent++]->TaskStatus = TaskDone;
  if (m_nCurrent == m_tasks.size()) return 1;

  CDownloadTask* first = m_tasks[m_nCurrent];
  const CDownloadTask* last = m_tasks.back();
  m_nBuffered = 0;
  m_nNextPos = first->DownloadedPos;
  m_nCurrentFrom = m_nNextPos;
  m_nStreamPos = -1;
  m_bRunFilled = false;
  m_bStopped = false;
  m_lastFlush = std::chrono::steady_clock::now();
  m_deadline = m_lastFlush + kTaskTimeLimit;
  const CURLcode result =
      m_curl.httpDownloadContent(first->RemotePath, first->DownloadedPos, last->EndPos, first->ContentLength, this);
  flush();  // what arrived before the request ended stays, and the next request continues after it
  // The whole file for a range inside it was refused; it still tells how the server answers.
  if (m_reply.status == 200 && m_reply.wantedFirst > 0 && m_reply.length == first->ContentLength && !m_bWholeStream)
    noteRangesIgnored();
  settle(result);
  return 1;
}

void CDownloadThread::noteRangesIgnored() {
  if (!m_pSignals->rangesIgnored.exchange(true))
    LOG(INFO) << " Server ignores ranges: the rest comes in one whole-file stream";
}

void CDownloadThread::settle(CURLcode result) {
  CDownloadTask* t = m_tasks[m_nCurrent];
  const bool complete = t->DownloadedPos == t->EndPos;
  if (complete && (result == CURLE_OK || m_bRunFilled || m_bStopped)) {
    t->TaskStatus = TaskDone;
  } else if (result == CURLE_OK && m_nCurrent > 0 && t->DownloadedPos == m_nCurrentFrom) {
    // The reply ended cleanly at the end of an earlier task (a shorter range than asked for): this
    // one was never tried.
    t->TaskStatus = TaskNew;
  } else {
    ++t->RequestTimes;
    t->TaskStatus = TaskFailed;
  }
  // The rest of the run never got a byte: back to the queue without a failure of their own.
  for (std::size_t i = m_nCurrent + 1; i < m_tasks.size(); ++i) m_tasks[i]->TaskStatus = TaskNew;
}

bool CDownloadThread::advance(bool& ok) {
  if (m_nCurrent + 1 >= m_tasks.size()) return false;
  if (m_pSignals->stopping) {
    m_bStopped = true;
    return false;
  }
  if (!(ok = flush())) return false;
  m_tasks[m_nCurrent]->TaskStatus = TaskDone;
  ++m_nCurrent;
  m_nNextPos = m_tasks[m_nCurrent]->DownloadedPos;
  m_nCurrentFrom = m_nNextPos;
  m_deadline = std::chrono::steady_clock::now() + kTaskTimeLimit;
  return true;
}

std::size_t CDownloadThread::take(const char* data, std::size_t count, bool& ok) {
  CDownloadTask* t = task();
  // One past the last byte this segment takes: the last segment ends with the file.
  const std::int64_t limit = t->isLastSegment() ? t->EndPos : t->EndPos + 1;
  const std::int64_t room = std::max<std::int64_t>(0, limit - m_nNextPos - static_cast<std::int64_t>(m_nBuffered));
  const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(count)));
  if (take == 0) return 0;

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
  if (ok && m_nBuffered > 0 && (segmentFull || std::chrono::steady_clock::now() - m_lastFlush >= kFlushInterval))
    ok = flush();
  return ok ? take : 0;
}

std::size_t CDownloadThread::downloadFunc(const char* data, std::size_t count) {
  // A whole-file reply starts at byte 0, a range reply at the byte asked for.
  if (m_nStreamPos < 0) {
    m_nStreamPos = m_reply.status == 200 ? 0 : m_reply.wantedFirst;
    if (m_reply.status == 200 && !m_bWholeStream && !m_tasks.back()->isLastSegment()) noteRangesIgnored();
  }
  std::size_t used = 0;
  bool ok = true;
  while (used < count) {
    // Bytes before the current task's position pass over unwritten: they are in the file already.
    const std::int64_t wanted = m_nNextPos + static_cast<std::int64_t>(m_nBuffered);
    if (m_nStreamPos < wanted) {
      const std::size_t skip = static_cast<std::size_t>(
          std::min<std::int64_t>(wanted - m_nStreamPos, static_cast<std::int64_t>(count - used)));
      used += skip;
      m_nStreamPos += static_cast<std::int64_t>(skip);
      continue;
    }
    const std::size_t n = take(data + used, count - used, ok);
    used += n;
    m_nStreamPos += static_cast<std::int64_t>(n);
    if (!ok || used == count) break;
    // Bytes remain and the current task is full: they belong to the next task of the run.
    if (!advance(ok)) break;
  }
  if (ok && used == count) return count;
  CDownloadTask* t = task();
  if (ok && m_bStopped) return used;  // the download stops: the rest of the run waits for the next one
  if (ok && m_bWholeStream && t->DownloadedPos == t->EndPos) {
    m_bRunFilled = true;  // the stream goes on into tasks that are done or not ours: end it here
    return used;
  }
  const std::size_t written = ok ? used : 0;
  LOG(INFO) << " Thread: " << t->TaskId << FuntionImpl::WideToAnsi(L" Write Error. Task id：") << t->TaskId
            << " Download to:" << t->DownloadedPos << " Receive:" << count << " Write:" << written
            << " Task EndPos:" << t->EndPos;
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
  int error;
  {
    std::lock_guard<platform::NamedMutex> lock(*m_pFileMutex);
    written = m_pFile->writeAt(m_nNextPos, data, count);
    error = m_pFile->lastError();  // the file is shared: its error only under the mutex
    if (written < 0) written = 0;
    m_nNextPos += written;
    // DownloadedPos = EndPos means complete, so a segment short of only its last byte stays one below.
    std::int64_t published = std::min(m_nNextPos, t->EndPos);
    if (published == t->EndPos && m_nNextPos == t->EndPos && !t->isLastSegment()) published = t->EndPos - 1;
    t->DownloadedPos = published;
  }
  m_lastFlush = std::chrono::steady_clock::now();
  if (written == static_cast<std::int64_t>(count)) return true;
  // The local disk refused bytes (full, failing): no later request can do better.
  int expected = 0;
  m_pSignals->writeError.compare_exchange_strong(expected, error ? error : -1);
  m_pSignals->writeFailed = true;
  return false;
}

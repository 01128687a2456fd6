/*
 * Opens the local file read-write once and gives every worker that shared handle, the shared file
 * mutex and the shared signals. Call createThreads before sizeLocalFile, which returns false while
 * no file is open. releaseThreads drops the pool's handle before the base class releases the
 * workers.
 */
#include "download/download_thread_manager.h"

#include "download/download_thread.h"
#include "platform/random_access_file.h"
#include "system/logging.h"

CDownloadThreadManager::CDownloadThreadManager(std::string localPath) : m_strLocalPath(std::move(localPath)) {}

CDownloadThreadManager::~CDownloadThreadManager() = default;

int CDownloadThreadManager::createThreads(int count) {
  auto file = std::make_shared<platform::RandomAccessFile>();
  // On failure no workers are made and any earlier handle is kept.
  if (!file->openReadWrite(m_strLocalPath)) {
    LOG(INFO) << "local file is NULL";
    return -1;
  }
  m_pFile = file;
  LOG(INFO) << " Create threads and init: " << count;
  for (int i = 0; i < count; ++i) adopt(std::make_unique<CDownloadThread>(&m_fileMutex, m_pFile, m_pSignals));
  return static_cast<int>(m_handleList.size());
}

void CDownloadThreadManager::releaseThreads() {
  m_pFile.reset();
  CThreadManager::releaseThreads();
}

bool CDownloadThreadManager::sizeLocalFile(std::int64_t length) {
  if (!m_pFile) return false;
  // A file already at the length returns early without taking the file mutex.
  if (m_pFile->size() == length) return true;
  std::lock_guard<platform::NamedMutex> lock(m_fileMutex);
  return m_pFile->resize(length);
}

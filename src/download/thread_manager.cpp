/*
 * Owns the pool of workers and moves them between a free list and a busy list. A run goes to the
 * most recently freed worker, which then counts as busy until recycleIdle sees its status back at
 * idle. Finishing workers set a shared event that waitForIdle sleeps on. Shutdown stops the free
 * workers and waits on every handle; releaseThreads then drops the lists, abandoning any thread
 * still running.
 */
#include "download/thread_manager.h"

#include "download/task.h"
#include "system/logging.h"

CThreadManager::CThreadManager() : m_fileMutex("mutex_for_downloadthread") {}

CThreadManager::~CThreadManager() {
  // Normally stopThreads and releaseThreads ran already; otherwise end the workers here.
  for (auto& worker : m_workers) worker->stop();
  for (platform::WaitableThread* handle : m_handleList) handle->waitFor(30000);
  CThreadManager::releaseThreads();
}

void CThreadManager::adopt(std::unique_ptr<CThread> worker) {
  // Set before init, so the callback is in place before the thread can run.
  worker->setOnIdle([signal = m_idleSignal] { signal->set(); });
  // A worker that fails to start is destroyed here, so createThreads returns the count actually
  // started.
  if (!worker->init()) return;
  m_freeList.push_back(worker.get());
  m_handleList.push_back(&worker->handle());
  m_workers.push_back(std::move(worker));
}

int CThreadManager::createThreads(int count) {
  for (int i = 0; i < count; ++i) adopt(std::make_unique<CThread>(&m_fileMutex));
  return static_cast<int>(m_handleList.size());
}

CThread* CThreadManager::getOneFreeThreads() {
  if (m_freeList.empty()) {
    LOG(INFO) << "is no free threads";
    return nullptr;
  }
  CThread* worker = m_freeList.back();
  m_freeList.pop_back();
  return worker;
}

int CThreadManager::giveTaskToAThreadTodo(CTask* task) { return giveRunToAThreadTodo({task}); }

int CThreadManager::giveRunToAThreadTodo(std::vector<CTask*> run, bool wholeStream) {
  CThread* worker = getOneFreeThreads();
  if (!worker) {
    LOG(INFO) << "get free thread is null" << (!run.empty() && run.front() ? run.front()->TaskId.load() : 0);
    return 0;
  }
  worker->doRun(std::move(run), wholeStream);
  m_busyList.push_back(worker);
  return 1;
}

// Compacts the busy list in place, keeping order: busy [A given, B idle, C given] frees B and
// leaves [A, C].
void CThreadManager::recycleIdle() {
  std::size_t kept = 0;
  for (CThread* worker : m_busyList) {
    if (worker->status() == ThreadIdle)
      m_freeList.push_back(worker);
    else
      m_busyList[kept++] = worker;
  }
  m_busyList.resize(kept);
}

int CThreadManager::stopThreads() {
  for (CThread* worker : m_freeList) worker->stop();
  LOG(INFO) << "start wait threads eixt";
  for (platform::WaitableThread* handle : m_handleList) handle->waitFor(30000);
  LOG(INFO) << "end wait threads eixt";
  return 1;
}

bool CThreadManager::allThreadsEnded() const {
  for (const auto& worker : m_workers)
    if (!worker->handle().ended()) return false;
  return true;
}

void CThreadManager::releaseThreads() {
  for (auto& worker : m_workers) {
    // Ended threads are left to their unique_ptr and destroyed by the clear below.
    if (worker->handle().ended()) continue;
    // Still running after its time: it keeps its object (and whatever that holds) for good.
    worker->handle().release();
    worker.release();
  }
  m_workers.clear();
  m_handleList.clear();
  m_freeList.clear();
  m_busyList.clear();
}

// The worker pool: owns the workers, hands tasks to idle ones, stops them. Lists are the driver's alone.
#pragma once
#include <memory>
#include <vector>

#include "download/thread.h"
#include "platform/auto_reset_event.h"
#include "platform/named_mutex.h"

class CThreadManager {
 public:
  CThreadManager();
  virtual ~CThreadManager();
  CThreadManager(const CThreadManager&) = delete;
  CThreadManager& operator=(const CThreadManager&) = delete;

  virtual int createThreads(int count);

  CThread* getOneFreeThreads();
  int giveTaskToAThreadTodo(CTask* task);
  int giveRunToAThreadTodo(std::vector<CTask*> run, bool wholeStream = false);
  void recycleIdle();
  bool hasBusy() const { return !m_busyList.empty(); }
  bool hasFree() const { return !m_freeList.empty(); }
  int stopThreads();
  virtual void releaseThreads();

  // Sleeps until a worker finishes a task, at most ms.
  void waitForIdle(unsigned ms) { m_idleSignal->waitFor(ms); }
  // False when a worker outlived stopThreads: what it uses must then stay alive.
  bool allThreadsEnded() const;
  std::size_t threadCount() const { return m_handleList.size(); }

 protected:
  // Adds a started worker to the pool.
  void adopt(std::unique_ptr<CThread> worker);

  std::vector<CThread*> m_freeList;
  std::vector<CThread*> m_busyList;
  std::vector<platform::WaitableThread*> m_handleList;
  platform::NamedMutex m_fileMutex;

 private:
  std::vector<std::unique_ptr<CThread>> m_workers;
  // Set by workers, waited on by the driver; shared so a worker that outlives the pool stays safe.
  std::shared_ptr<platform::AutoResetEvent> m_idleSignal = std::make_shared<platform::AutoResetEvent>();
};

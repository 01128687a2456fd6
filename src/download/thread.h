// A long-lived worker: sleeps on its event until it is given a task, runs it, sleeps again.
#pragma once
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/auto_reset_event.h"
#include "platform/waitable_thread.h"

namespace platform {
class NamedMutex;
}
class CTask;

enum ThreadState : int { ThreadStop = 0, ThreadGiven = 1, ThreadIdle = 2 };

class CThread {
 public:
  explicit CThread(platform::NamedMutex* fileMutex);
  virtual ~CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  virtual int run();

  int init();
  int doTask(CTask* task);
  // Gives a run of adjacent tasks, fetched with one request; the first is the current task. A whole
  // stream run takes a whole-file reply and carries every task of the run from it.
  int doRun(std::vector<CTask*> run, bool wholeStream = false);
  void stop();

  int status() const { return m_nStatus; }
  platform::WaitableThread& handle() { return m_thread; }
  // Called on the worker's thread each time it has finished a task.
  void setOnIdle(std::function<void()> onIdle) { m_onIdle = std::move(onIdle); }

 protected:
  std::atomic<int> m_nStatus{ThreadIdle};
  // Written by the driver before the status becomes 1; read by the worker after it has seen that.
  CTask* m_pTask = nullptr;
  std::vector<CTask*> m_run;
  bool m_bWholeStream = false;
  platform::NamedMutex* m_pFileMutex;
  platform::AutoResetEvent m_wakeEvent;

 private:
  void ThreadFunc();

  std::function<void()> m_onIdle;
  platform::WaitableThread m_thread;
};

/*
 * Runs one worker's loop on its own thread. While idle, the loop waits on the wake event. When
 * given work, it calls the virtual run, then turns back to idle and calls the idle callback. On
 * stop, it returns. The driver hands work over with doRun and ends the loop with stop.
 */
#include "download/thread.h"

#include "download/task.h"
#include "system/logging.h"

CThread::CThread(platform::NamedMutex* fileMutex) : m_pFileMutex(fileMutex) {}

int CThread::run() { return 1; }

int CThread::init() {
  if (!m_thread.start([this] { ThreadFunc(); })) {
    LOG(INFO) << "  creat thread error code =  " << m_thread.error();
    return 0;
  }
  return 1;
}

int CThread::doTask(CTask* task) { return doRun({task}); }

int CThread::doRun(std::vector<CTask*> run, bool wholeStream) {
  // An empty run returns 0 and leaves the worker's fields and status as they were.
  if (run.empty()) return 0;
  m_run = std::move(run);
  m_bWholeStream = wholeStream;
  m_pTask = m_run.front();
  for (CTask* task : m_run)
    LOG(INFO) << "do task task id = " << task->TaskId << "   task  sattus = " << task->TaskStatus
              << "  thread status = " << m_nStatus;
  m_nStatus = ThreadGiven;
  m_wakeEvent.set();
  return 1;
}

void CThread::stop() {
  m_nStatus = ThreadStop;
  m_wakeEvent.set();
}

void CThread::ThreadFunc() {
  for (;;) {
    const int status = m_nStatus;
    if (status == ThreadIdle) {
      LOG(INFO) << "wait befor thread" << std::this_thread::get_id();
      m_wakeEvent.wait();
      LOG(INFO) << "wait after thread" << std::this_thread::get_id();
    } else if (status == ThreadStop) {
      return;
    } else {
      run();
      int given = ThreadGiven;
      m_nStatus.compare_exchange_strong(given, ThreadIdle);  // a stop meanwhile stays a stop
      // Called after every run, also when a stop came in meanwhile.
      if (m_onIdle) m_onIdle();
    }
  }
}

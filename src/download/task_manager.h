// The queue mechanics of tasks: every task, the waiting queue and the list of tasks handed out or done.
// All operations run on the download driver's thread.
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "download/task.h"

class CTaskManager {
 public:
  CTaskManager() = default;
  virtual ~CTaskManager() = default;
  CTaskManager(const CTaskManager&) = delete;
  CTaskManager& operator=(const CTaskManager&) = delete;

  // Oldest waiting task, now running and active; null when none waits.
  virtual CTask* takeTask();
  virtual int addToQueue(CTask* task);
  virtual int addToActive(CTask* task);

  // Takes ownership; done tasks become active, every other one waits.
  void addTask(std::unique_ptr<CTask> task);
  bool hasQueued() const { return !m_waitingQueue.empty(); }
  bool hasUnfinished() const;
  // Active tasks that are neither done nor running go back to the end of the queue.
  void requeueFailed();
  void clearTasks();

  const std::vector<std::unique_ptr<CTask>>& allTasks() const { return m_allTasks; }
  const std::vector<CTask*>& activeList() const { return m_activeList; }
  const std::deque<CTask*>& waitingQueue() const { return m_waitingQueue; }

  int TasksCount = 0;

 protected:
  std::vector<std::unique_ptr<CTask>> m_allTasks;
  std::vector<CTask*> m_activeList;
  std::deque<CTask*> m_waitingQueue;
};

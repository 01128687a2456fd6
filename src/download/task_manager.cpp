/*
 * Moves tasks between a waiting queue and an active list. m_allTasks owns every task, and the
 * queue and list hold raw pointers into it. addTask files done tasks as active and all others as
 * waiting. takeTask marks the front task running. requeueFailed sends any active task that is
 * neither done nor running to the back of the queue.
 */
#include "download/task_manager.h"

#include <algorithm>

CTask* CTaskManager::takeTask() {
  if (m_waitingQueue.empty()) return nullptr;
  CTask* task = m_waitingQueue.front();
  m_waitingQueue.pop_front();
  task->TaskStatus = TaskRunning;
  m_activeList.push_back(task);
  return task;
}

int CTaskManager::addToQueue(CTask* task) {
  if (!task) return 0;
  m_waitingQueue.push_back(task);
  return 1;
}

int CTaskManager::addToActive(CTask* task) {
  if (!task) return 0;
  m_activeList.push_back(task);
  return 1;
}

void CTaskManager::addTask(std::unique_ptr<CTask> task) {
  if (!task) return;
  CTask* raw = task.get();
  m_allTasks.push_back(std::move(task));
  if (raw->TaskStatus == TaskDone)
    addToActive(raw);
  else
    addToQueue(raw);
}

// Done tasks also stay in the active list, so only a non-done task there counts.
bool CTaskManager::hasUnfinished() const {
  if (!m_waitingQueue.empty()) return true;
  return std::any_of(m_activeList.begin(), m_activeList.end(),
                     [](const CTask* t) { return t->TaskStatus != TaskDone; });
}

void CTaskManager::requeueFailed() {
  // One status read per task: workers may move a running task to done or failed meanwhile.
  std::size_t kept = 0;
  for (CTask* t : m_activeList) {
    const int s = t->TaskStatus;
    if (s == TaskDone || s == TaskRunning)
      m_activeList[kept++] = t;
    else
      m_waitingQueue.push_back(t);
  }
  // The kept tasks were compacted in place in their old order.
  m_activeList.resize(kept);
}

void CTaskManager::clearTasks() {
  m_waitingQueue.clear();
  m_activeList.clear();
  m_allTasks.clear();
  TasksCount = 0;
}

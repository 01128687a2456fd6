// The download pool: opens the local file once and gives every worker the shared handle.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "download/engine_signals.h"
#include "download/thread_manager.h"

namespace platform {
class RandomAccessFile;
}

class CDownloadThreadManager : public CThreadManager {
 public:
  explicit CDownloadThreadManager(std::string localPath);
  ~CDownloadThreadManager() override;

  // Number of workers started; -1 when the local file cannot be opened.
  int createThreads(int count) override;
  void releaseThreads() override;
  // Makes the local file exactly `length` bytes long, so a stopped download keeps its size and
  // can resume.
  bool sizeLocalFile(std::int64_t length);
  const EngineSignals& signals() const { return *m_pSignals; }
  void askToStop() { m_pSignals->stopping = true; }

 private:
  std::string m_strLocalPath;
  // Shared with the workers; closed when the pool and every worker are done with it.
  std::shared_ptr<platform::RandomAccessFile> m_pFile;
  // Shared with the workers, which may outlive the pool.
  std::shared_ptr<EngineSignals> m_pSignals = std::make_shared<EngineSignals>();
};

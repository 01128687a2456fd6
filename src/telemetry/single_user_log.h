// The process-wide analytics logger: every event becomes a GA4 hit, error and close events also
// funnel records; a background thread sends them with a bounded retry.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "platform/auto_reset_event.h"
#include "platform/waitable_thread.h"
#include "telemetry/event_log.h"
#include "telemetry/galog_file.h"
#include "telemetry/payloads.h"
#include "telemetry/user_log_queue.h"
#include "weblog/iweblog.h"

namespace telemetry {

// The installer window's two answers the funnel body needs. The window must call
// CSingleUserLog::ForgetWindow before it goes.
class IFunnelWindow {
 public:
  virtual ~IFunnelWindow() = default;
  virtual std::string ConfiguredProductVersionAnsi() const = 0;
  virtual int CurrentUiLanguage() const = 0;
};

}  // namespace telemetry

class CSingleUserLog : public telemetry::IEventLog {
 public:
  // What the program takes as given and tests replace.
  struct Options {
    std::function<IWebLog*()> createReporter;          // CreateExportObj
    std::function<void(IWebLog*)> destroyReporter;     // DestroyExportObj
    std::function<bool()> isDisabled;                  // the settings file's AutoRun
    std::function<telemetry::CalendarDate()> today;    // local date
    std::string programFileName;                       // gives the cross-end id
    unsigned exitWaitMs = 600000;
    unsigned idleMs = 500;
    unsigned guardWaitMs = 200;
    std::string ga4GuardName = "UserLogGA4Mutex";
    std::string funnelGuardName = "UserLogFunnelMutex";
  };
  static Options DefaultOptions();

  static CSingleUserLog& GetInstance();
  explicit CSingleUserLog(Options options);
  ~CSingleUserLog() override;
  CSingleUserLog(const CSingleUserLog&) = delete;
  CSingleUserLog& operator=(const CSingleUserLog&) = delete;

  void SetBaseInfo(int downloaderId, int siteId, int languageId, std::string productName,
                   std::string extraDownloadUrl, bool isToolkit, std::wstring workingFolder, int mainPid,
                   telemetry::IFunnelWindow* window);
  void ForgetWindow();

  int LogEvent(const char* category, const char* action, const char* label, bool bWait) override;
  int AddUserLog(int nType, const char* action, bool bWait, int nParam, const char* extra, const char* label,
                 const char* category);
  int AddUserLog_funnel(std::string eventType, std::string coreFuncName, int funcStep, std::string eventCategory,
                        std::string eventAction, std::string eventLabel, bool bWait, bool isChToolKit);
  bool WaitThreadForExit();
  static unsigned UserLogManagerThread(void* instance);

  // The sender thread is running (tests, and destruction's choice).
  bool SenderRunning() const;

 private:
  bool Disabled() const { return m_options.isDisabled && m_options.isDisabled(); }
  int SendGA4Event(const std::string& category, const std::string& action, const std::string& label);
  std::string BuildFunnelJson(const telemetry::FunnelRecord& record);
  telemetry::PayloadIdentity Identity(bool withWindow);
  std::filesystem::path GalogPath() const;
  void RunSender();
  void SendQueued(telemetry::UserLogQueue& queue, bool ga4);

  Options m_options;
  // Per-instance step state; one lock serialises the derived funnel records of concurrent events.
  std::mutex m_stepMutex;
  bool m_bFlowErrorStarted = false;
  bool m_bKitErrorStarted = false;
  std::int32_t m_nFlowErrorStep = 1;
  std::int32_t m_nKitErrorStep = 1;

  IWebLog* m_reporter = nullptr;
  telemetry::UserLogQueue m_ga4Queue;
  telemetry::UserLogQueue m_funnelQueue;
  platform::WaitableThread m_thread;
  platform::AutoResetEvent m_wake;
  std::atomic<bool> m_bExit{false};
  std::atomic<bool> m_bVersionPending{true};

  // Identity computed at construction; read-only afterwards.
  std::string m_toolsVersion, m_crossEndId, m_osDescription, m_uiLanguage, m_uiCountry;

  // Base information: written by SetBaseInfo, read by the senders under m_baseMutex.
  mutable std::mutex m_baseMutex;
  int m_downloaderId = 0, m_siteId = 0, m_languageId = 0, m_mainPid = 0;
  std::string m_productName, m_extraDownloadUrl, m_channelToken, m_siteKind;
  bool m_isToolkit = false;
  bool m_isNew = false;
  std::wstring m_workingFolder;
  telemetry::IFunnelWindow* m_window = nullptr;  // queried under m_baseMutex only
};

namespace telemetry {
// Makes the single instance the program's event log.
void InstallUserLog();
}  // namespace telemetry

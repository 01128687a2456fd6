/*
 * Implements the process-wide logger. Each event first updates the error-funnel step state, then
 * goes either to a queue drained by the sender thread or straight to the reporting object with
 * three attempts. The identity sent with each payload joins values fixed at construction with the
 * base information that SetBaseInfo stores under m_baseMutex. Unless the logger is disabled, the
 * sender thread starts at construction and fetches the user identity. It then takes one item at a
 * time from the GA4 queue and then the funnel queue, sleeps on m_wake when both are empty, and
 * returns once exit is flagged and both queues are empty.
 */
#include "telemetry/single_user_log.h"

#include <string_view>
#include <tuple>

#include "platform/clock.h"
#include "platform/folders.h"
#include "system/endpoints.h"
#include "system/environment_probes.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_names.h"
#include "telemetry/installer_identity.h"
#include "weblog/exports.h"
#include "weblog/time_limits.h"

namespace names = telemetry::names;

namespace {

// Null texts become empty strings, so every queued item holds valid text.
std::string Text(const char* s) { return s ? s : ""; }

}  // namespace

CSingleUserLog::Options CSingleUserLog::DefaultOptions() {
  Options o;
  o.createReporter = [] { return CreateExportObj(); };
  o.destroyReporter = [](IWebLog* log) { DestroyExportObj(log); };
  o.isDisabled = [] { return FuntionImpl::IsAutoRun(); };
  o.today = [] {
    const platform::LocalTime t = platform::LocalTimeNow();
    return telemetry::CalendarDate{t.year, t.month, t.day};
  };
  o.programFileName = platform::ProgramPath().filename().string();
  o.exitWaitMs = weblog::ScaledMs(600000);
  o.idleMs = weblog::ScaledMs(500);
  return o;
}

CSingleUserLog& CSingleUserLog::GetInstance() {
  // Released at exit only when the sender has ended: the object must never go from under it.
  struct Holder {
    CSingleUserLog* log = new CSingleUserLog(DefaultOptions());
    ~Holder() {
      if (log->SenderRunning()) return;
      // The global event log is cleared only when it still points here, so any other installed log
      // is left alone.
      if (&telemetry::EventLog() == log) telemetry::SetEventLog(nullptr);
      delete log;
    }
  };
  // A function-local static: the first call builds the logger, and later calls return the same
  // object.
  static Holder holder;
  return *holder.log;
}

CSingleUserLog::CSingleUserLog(Options options)
    : m_options(std::move(options)),
      m_ga4Queue(m_options.ga4GuardName, m_options.guardWaitMs),
      m_funnelQueue(m_options.funnelGuardName, m_options.guardWaitMs) {
  m_toolsVersion = FuntionImpl::GetFileVersionString(platform::ProgramPath().wstring());
  // The ANSI part of the file name is converted to UTF-8 through wide text.
  m_crossEndId = FuntionImpl::WideToUtf8(FuntionImpl::AnsiToWide(telemetry::CrossEndId(m_options.programFileName)));
  m_osDescription = telemetry::OsDescription();
  std::tie(m_uiLanguage, m_uiCountry) = telemetry::SplitLanguageName(FuntionImpl::GetSysLanguageName());
  {
    std::lock_guard<std::mutex> lock(m_baseMutex);
    // Until SetBaseInfo runs, channel and kind are those of site 0 with no package address.
    m_channelToken = telemetry::ChannelToken(0, "");
    m_siteKind = telemetry::SiteKind(0);
  }
  if (m_options.createReporter) m_reporter = m_options.createReporter();
  // The thread starts last because it reads the reporter and the identity fields set above.
  if (!Disabled()) m_thread.start([this] { UserLogManagerThread(this); });
}

CSingleUserLog::~CSingleUserLog() {
  // The exit flag is set before the wake, so an idle sender rechecks at once instead of after
  // idleMs. It still drains both queues before returning.
  m_bExit = true;
  m_wake.set();
  // The sender works on this object: it must have ended before anything here goes. The program's
  // single instance is never destroyed while its sender runs (GetInstance), so only an owner that
  // destroys a busy logger waits here.
  while (!m_thread.waitFor(1000)) {
  }
  // Runs only after the thread has ended, so no send can still be using the reporter.
  if (m_reporter && m_options.destroyReporter) m_options.destroyReporter(m_reporter);
  m_reporter = nullptr;
}

bool CSingleUserLog::SenderRunning() const { return !m_thread.ended(); }

void CSingleUserLog::SetBaseInfo(int downloaderId, int siteId, int languageId, std::string productName,
                                 std::string extraDownloadUrl, bool isToolkit, std::wstring workingFolder, int mainPid,
                                 telemetry::IFunnelWindow* window) {
  // Computed before taking the lock, so these helper calls do not hold up senders that read the
  // identity.
  std::string channel = telemetry::ChannelToken(siteId, extraDownloadUrl);
  std::string kind = telemetry::SiteKind(siteId);
  {
    std::lock_guard<std::mutex> lock(m_baseMutex);
    m_downloaderId = downloaderId;
    m_siteId = siteId;
    m_languageId = languageId;
    m_productName = std::move(productName);
    m_extraDownloadUrl = std::move(extraDownloadUrl);
    m_channelToken = std::move(channel);
    m_siteKind = std::move(kind);
    m_isToolkit = isToolkit;
    m_workingFolder = std::move(workingFolder);
    m_mainPid = mainPid;
    m_window = window;
  }
  // Evaluated outside the lock because GalogPath takes m_baseMutex itself. A disabled logger, or
  // one without a date source, never touches the file and leaves m_isNew false.
  const bool isNew = !Disabled() && m_options.today && telemetry::IsFirstRunToday(GalogPath(), m_options.today());
  std::lock_guard<std::mutex> lock(m_baseMutex);
  m_isNew = isNew;
}

void CSingleUserLog::ForgetWindow() {
  std::lock_guard<std::mutex> lock(m_baseMutex);
  m_window = nullptr;
}

std::filesystem::path CSingleUserLog::GalogPath() const {
  std::lock_guard<std::mutex> lock(m_baseMutex);
  if (m_workingFolder.empty()) return {};
  return std::filesystem::path(m_workingFolder) / "galog.json";
}

telemetry::PayloadIdentity CSingleUserLog::Identity(bool withWindow) {
  telemetry::PayloadIdentity id;
  id.measurementId = endpoints::Ga4MeasurementId();
  id.toolsVersion = m_toolsVersion;
  id.crossEndId = m_crossEndId;
  id.osDescription = m_osDescription;
  id.uiLanguage = m_uiLanguage;
  id.uiCountry = m_uiCountry;
  std::lock_guard<std::mutex> lock(m_baseMutex);
  id.productName = m_productName;
  id.channelToken = m_channelToken;
  id.siteKind = m_siteKind;
  id.isToolkit = m_isToolkit;
  id.isNew = m_isNew;
  id.mainPid = m_mainPid;
  // Only funnel bodies ask for the window's values; GA4 hits leave productVersion and
  // toolsLanguage empty. The window is queried under the lock, so ForgetWindow cannot clear it in
  // the middle of a call.
  if (withWindow && m_window) {
    id.productVersion = m_window->ConfiguredProductVersionAnsi();
    id.toolsLanguage = telemetry::ToolsLanguage(m_window->CurrentUiLanguage());
  }
  return id;
}

int CSingleUserLog::LogEvent(const char* category, const char* action, const char* label, bool bWait) {
  // -99 marks a disabled logger, which callers can tell apart from the -1 returned without a
  // reporter.
  if (Disabled()) return -99;
  return AddUserLog(0, action, bWait, 0, nullptr, label, category);
}

int CSingleUserLog::SendGA4Event(const std::string& category, const std::string& action, const std::string& label) {
  if (Disabled()) return -99;
  if (!m_reporter) return -1;
  const std::string fragment = telemetry::BuildGa4Fragment(Identity(false), category, action, label);
  return m_reporter->SendGA4(fragment.c_str());
}

std::string CSingleUserLog::BuildFunnelJson(const telemetry::FunnelRecord& record) {
  const std::string body = telemetry::BuildFunnelJson(Identity(true), record);
  const std::filesystem::path galog = GalogPath();
  // Without a working folder there is nowhere to record the version yet: the next body does it.
  if (!galog.empty() && m_bVersionPending.exchange(false)) telemetry::UpdateVersionRecord(galog, m_toolsVersion);
  return body;
}

int CSingleUserLog::AddUserLog(int nType, const char* action, bool bWait, int nParam, const char* extra,
                               const char* label, const char* category) {
  if (Disabled()) return -99;
  telemetry::UserLogItem item;
  item.nType = nType;
  item.nParam = nParam;
  item.strData = Text(extra);
  item.strAction = Text(action);
  item.strLabel = Text(label);
  item.strCategory = Text(category);

  {
    // The first kFlowError event queues a start record at step 0 and then itself at step 1; the
    // next error gets step 2, and so on. A crash-rate close queues an end record for each flow
    // that has started. Holding the lock keeps these records in step order in the funnel queue.
    std::lock_guard<std::mutex> lock(m_stepMutex);
    auto queue = [this](const char* func, int step, const std::string& eventAction, bool kit) {
      AddUserLog_funnel(names::kCoreFuncEvent, func, step, names::kDownload, eventAction, names::kNullLabel, false, kit);
    };
    if (item.strAction == names::kFlowErrorIsChToolKitErrorCode) {
      if (!m_bKitErrorStarted) {
        m_bKitErrorStarted = true;
        queue(names::kFlowIsChToolKitError, 0, names::kCoreFuncStart, false);
      }
      // The kit flow's start record carries isChToolKit false, while its step records carry true
      // and so get kit_type 2.
      queue(names::kFlowIsChToolKitError, m_nKitErrorStep++, item.strLabel, true);
    } else if (item.strAction == names::kFlowError) {
      if (!m_bFlowErrorStarted) {
        m_bFlowErrorStarted = true;
        queue(names::kFlowErrorFunc, 0, names::kCoreFuncStart, false);
      }
      queue(names::kFlowErrorFunc, m_nFlowErrorStep++, item.strLabel, false);
    } else if (item.strCategory == names::kCrashRate && item.strAction == names::kClose) {
      if (m_bFlowErrorStarted) queue(names::kFlowErrorFunc, 0, names::kCoreFuncEnd, false);
      if (m_bKitErrorStarted) queue(names::kFlowIsChToolKitError, 0, names::kCoreFuncEnd, false);
    }
  }

  // Returns 0 once the item is queued, whatever later happens to the send.
  if (!bWait) {
    m_ga4Queue.push(item);
    return 0;
  }
  if (!m_reporter) return -1;
  int rc = -1;
  // Up to three full SendGA4Event calls; the first one that returns 0 ends the loop.
  for (int attempt = 0; attempt < 3; ++attempt)
    if ((rc = SendGA4Event(item.strCategory, item.strAction, item.strLabel)) == 0) return 0;
  LOG(INFO) << "send ga4 fail, bWait = true, retry is max, retcode = " << rc << ", " << item.strCategory << "###"
            << item.strAction;
  return rc;
}

int CSingleUserLog::AddUserLog_funnel(std::string eventType, std::string coreFuncName, int funcStep,
                                      std::string eventCategory, std::string eventAction, std::string eventLabel,
                                      bool bWait, bool isChToolKit) {
  if (Disabled()) return -99;
  // Category and action are copied rather than moved because the failure log below still prints
  // them.
  const std::string body = BuildFunnelJson(
      {std::move(eventType), std::move(coreFuncName), funcStep, eventCategory, eventAction, std::move(eventLabel),
       isChToolKit});
  if (!bWait) {
    telemetry::UserLogItem item;
    item.strData = body;
    m_funnelQueue.push(item);
    return 0;
  }
  if (!m_reporter) return -1;
  int rc = -1;
  for (int attempt = 0; attempt < 3; ++attempt)
    if ((rc = m_reporter->SoftDataReport(body.c_str())) == 0) return 0;
  LOG(INFO) << "send funnel fail, bWait = true, retry is max, retcode = " << rc << ", " << eventCategory << "###"
            << eventAction;
  return rc;
}

bool CSingleUserLog::WaitThreadForExit() {
  LOG(INFO) << "CSingleUserLog WaitThreadForExit";
  m_bExit = true;
  m_wake.set();
  // Waits at most exitWaitMs and returns true whether or not the thread has ended.
  m_thread.waitFor(m_options.exitWaitMs);
  return true;
}

unsigned CSingleUserLog::UserLogManagerThread(void* instance) {
  static_cast<CSingleUserLog*>(instance)->RunSender();
  return 0;
}

void CSingleUserLog::SendQueued(telemetry::UserLogQueue& queue, bool ga4) {
  telemetry::UserLogItem item;
  // Handles one item per call, so the sender alternates between the two queues item by item. Any
  // pop result other than Taken does nothing.
  if (queue.pop(item) != telemetry::UserLogQueue::Pop::Taken) return;
  if (!m_reporter) return;  // without a reporting object queued items are discarded
  const int rc = ga4 ? SendGA4Event(item.strCategory, item.strAction, item.strLabel)
                     : m_reporter->SoftDataReport(item.strData.c_str());
  if (rc == 0) return;
  // An item is sent at most four times: first with nRetry 0, then requeued with 1, 2 and 3. A push
  // refused by a busy guard drops the item.
  if (item.nRetry < 3) {
    telemetry::UserLogItem again = item;
    ++again.nRetry;
    // Behind everything queued meanwhile; dropped when the guard stays busy.
    if (queue.push(again)) item.nRetry = again.nRetry;
  }
  if (item.nRetry == 3)
    LOG(INFO) << (ga4 ? "send ga4 fail in ga4 queue, retry is max, retcode = "
                      : "send funnel fail in funnel queue, retry is max, retcode = ")
              << rc << ", " << item.strCategory << "###" << item.strAction;
}

void CSingleUserLog::RunSender() {
  if (m_reporter) {
    // Tries GetUserIdentity up to three times before anything is sent; its result decides nothing
    // else.
    for (int attempt = 0; attempt < 3; ++attempt)
      if (m_reporter->GetUserIdentity(nullptr, nullptr) == 0) break;
  }
  for (;;) {
    // Exit is checked only when both queues are empty, so pending items and their retries are sent
    // before the thread returns.
    if (m_ga4Queue.empty() && m_funnelQueue.empty()) {
      if (m_bExit) return;
      m_wake.waitFor(m_options.idleMs);
      continue;
    }
    SendQueued(m_ga4Queue, true);
    SendQueued(m_funnelQueue, false);
  }
}

namespace telemetry {

// Calls GetInstance, so the first call here also builds the logger and starts its sender.
void InstallUserLog() { SetEventLog(&CSingleUserLog::GetInstance()); }

}  // namespace telemetry

// The reporting object as the tool uses it: every request printed on standard output as it
// leaves, and the last outcome of every payload kept, so the tool can say whether all arrived.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "weblog/weblog.h"

namespace qmctl {

// Prints each request of the reporting library: "> METHOD URL", its header line, its body.
void PrintRequestsAsTheyLeave();

class TracedReporter final : public IWebLog {
 public:
  explicit TracedReporter(const std::filesystem::path& workingFolder) : m_log(workingFolder) {}

  int PostUserLog(int opId, int result, const char* resultData, int softwareId, int languageId, int siteId,
                  const char* curVersion, const char* email, int activityId, int versionId) override {
    return m_log.PostUserLog(opId, result, resultData, softwareId, languageId, siteId, curVersion, email, activityId,
                             versionId);
  }
  int GetUserIdentity(const char** guid, const char** userId) override { return m_log.GetUserIdentity(guid, userId); }
  int QueryTools(const char** reply, int softwareId, int languageId) override {
    return m_log.QueryTools(reply, softwareId, languageId);
  }
  int QueryDownloader(const char** reply, int softwareId, int languageId, int siteId) override {
    return m_log.QueryDownloader(reply, softwareId, languageId, siteId);
  }
  int ReportLog(int softwareId, const char* email, const char* content, const char* uploadId) override {
    return m_log.ReportLog(softwareId, email, content, uploadId);
  }
  int SendFeedback(int productId, const char* version, const char* email, const char* subject, const char* content,
                   const char* logId) override {
    return m_log.SendFeedback(productId, version, email, subject, content, logId);
  }
  int SendGAEvent(const char* trackingId, const char* appName, const char* appVersion, const char* category,
                  const char* action, const char* label, const char* tail) override {
    return m_log.SendGAEvent(trackingId, appName, appVersion, category, action, label, tail);
  }
  int SoftDataReport(const char* jsonText) override { return record(jsonText, m_log.SoftDataReport(jsonText)); }
  int SendGA4(const char* fragment) override { return record(fragment, m_log.SendGA4(fragment)); }
  int RunNetworkTest() override { return m_log.RunNetworkTest(); }

  // Payloads whose last send failed.
  int undelivered() const;

 private:
  int record(const char* payload, int result);

  WebLog m_log;
  mutable std::mutex m_mutex;  // guards m_lastResult: the sender and the caller's thread both send
  std::map<std::string, int> m_lastResult;
};

}  // namespace qmctl

// The reporting library's object: machine identity, report server discovery and every report.
#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include "weblog/curl_http_client.h"
#include "weblog/iweblog.h"

class WebLog final : public IWebLog {
 public:
  // The working folder holds "proxy.txt" and the collector's "test" marker; CreateExportObj passes
  // the current folder.
  explicit WebLog(std::filesystem::path workingFolder);
  ~WebLog();
  WebLog(const WebLog&) = delete;
  WebLog& operator=(const WebLog&) = delete;

  int PostUserLog(int opId, int result, const char* resultData, int softwareId, int languageId, int siteId,
                  const char* curVersion, const char* email, int activityId, int versionId) override;
  int GetUserIdentity(const char** guid, const char** userId) override;
  int QueryTools(const char** reply, int softwareId, int languageId) override;
  int QueryDownloader(const char** reply, int softwareId, int languageId, int siteId) override;
  int ReportLog(int softwareId, const char* email, const char* content, const char* uploadId) override;
  int SendFeedback(int productId, const char* version, const char* email, const char* subject, const char* content,
                   const char* logId) override;
  int SendGAEvent(const char* trackingId, const char* appName, const char* appVersion, const char* category,
                  const char* action, const char* label, const char* tail) override;
  int SoftDataReport(const char* jsonText) override;
  int SendGA4(const char* fragment) override;
  int RunNetworkTest() override;

  std::string ServerBase() const;

 private:
  // The identity and lookup fields are shared by the threads that report: m_mutex guards them, and
  // is never held across a transfer.
  int HttpGet(const std::string& url, std::string& reply) const;
  void LookUpIpWhenMissing();
  void LookUpIp();
  void RememberFirst(int opId, int softwareId, const char* email);
  // GETs up to three times while the transfer fails; keeps the reply in `kept`.
  int Query(const std::string& url, bool valid, std::string& kept, const char** reply);
  std::string Proxy() const;
  std::string MachineId();

  mutable std::mutex m_mutex;
  std::string m_spare1, m_spare2;
  std::string m_guid;
  std::string m_userId;
  std::string m_publicIp;
  std::string m_country;
  std::string m_city;
  std::uint32_t m_useTime = 0;
  std::uint32_t m_startTick = 0;
  std::uint32_t m_endTick = 0;
  int m_firstOpId = 0;
  int m_firstSoftwareId = 0;
  std::string m_email;
  std::string m_spare3;
  std::string m_softwareIdText;
  std::string m_serverBase;
  std::string m_toolsReply;
  std::string m_downloaderReply;
  weblog::CurlHttpClient m_client;
  std::filesystem::path m_logPath;
  std::filesystem::path m_workingFolder;
  std::string m_machineId;
  bool m_machineIdDone = false;
};

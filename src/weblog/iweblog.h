// The reporting library's interface. Other programs reach it through CreateExportObj, so the order
// of the operations is part of its binary interface: never reorder, only append.
#pragma once

class IWebLog {
 public:
  virtual int PostUserLog(int opId, int result, const char* resultData, int softwareId, int languageId, int siteId,
                          const char* curVersion, const char* email, int activityId, int versionId) = 0;
  // 0, or -1 when no identity was established. The texts stay owned by the object.
  virtual int GetUserIdentity(const char** guid, const char** userId) = 0;
  virtual int QueryTools(const char** reply, int softwareId, int languageId) = 0;
  virtual int QueryDownloader(const char** reply, int softwareId, int languageId, int siteId) = 0;
  virtual int ReportLog(int softwareId, const char* email, const char* content, const char* uploadId) = 0;
  virtual int SendFeedback(int productId, const char* version, const char* email, const char* subject,
                           const char* content, const char* logId) = 0;
  virtual int SendGAEvent(const char* trackingId, const char* appName, const char* appVersion, const char* category,
                          const char* action, const char* label, const char* tail) = 0;
  // The transfer code, or the HTTP status minus 200.
  virtual int SoftDataReport(const char* jsonText) = 0;
  // 0 delivered (204), -1 other status, -2 empty fragment, -3 transfer failed.
  virtual int SendGA4(const char* fragment) = 0;
  virtual int RunNetworkTest() = 0;

 protected:
  ~IWebLog() = default;  // destroyed through DestroyExportObj only
};

// The report operations other programs of the maker use: user log, lookups, problem report,
// feedback ticket and the Universal Analytics event.
#include <cstdio>

#include "platform/clock.h"
#include "system/endpoints.h"
#include "weblog/url_encoding.h"
#include "weblog/weblog.h"

namespace {

// A null C string from a caller becomes empty, so it can be appended and escaped.
std::string Text(const char* s) { return s ? s : ""; }

// Zero-padded to eight characters including any sign: 42 becomes 00000042 and -5 becomes -0000005.
std::string Number8(int n) {
  char text[24];
  std::snprintf(text, sizeof text, "%08d", n);
  return text;
}

}  // namespace

// Keeps the first non-zero operation and software ids and the first non-empty email seen across
// calls; later values never replace them. The software id is also kept as its eight-digit text.
void WebLog::RememberFirst(int opId, int softwareId, const char* email) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_firstOpId == 0 && opId != 0) m_firstOpId = opId;
  if (m_firstSoftwareId == 0 && softwareId != 0) {
    m_firstSoftwareId = softwareId;
    m_softwareIdText = Number8(softwareId);
  }
  if (m_email.empty() && email && *email) m_email = email;
}

int WebLog::PostUserLog(int opId, int result, const char* resultData, int softwareId, int languageId, int siteId,
                        const char* curVersion, const char* email, int activityId, int versionId) {
  RememberFirst(opId, softwareId, email);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Operation 10202 closes the session. The tick difference since construction is divided by
    // 1000, so a difference of 125400 gives UseTime 125.
    if (opId == 10202) {
      m_endTick = platform::TickCount();
      m_useTime = (m_endTick - m_startTick) / 1000;
    }
    // The end time is taken before this check, so a 10202 call that is then rejected still sets
    // UseTime. Until GetUserIdentity has set a guid, nothing is sent.
    if (opId == 0 || softwareId == 0 || m_guid.empty()) return -1;
  }
  // The lookup runs outside the lock because it performs transfers.
  LookUpIpWhenMissing();
  std::string url;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A zero UseTime is sent as an empty parameter, not as 0.
    const std::string useTime = m_useTime ? std::to_string(m_useTime) : std::string();
    url = m_serverBase + "/AddUserLog?USER_ID=" + weblog::EscapeValue(m_userId) + "&OP_ID=" + Number8(opId) +
          "&SoftWareID=" + Number8(softwareId) + "&RegEmail=" + weblog::EscapeValue(Text(email)) +
          "&UseTime=" + useTime + "&Location=" + weblog::EscapeValue(m_country) +
          "&City=" + weblog::EscapeValue(m_city) + "&OutIP=" + weblog::EscapeValue(m_publicIp) +
          "&LanguageId=" + Number8(languageId) + "&Result=" + Number8(result) +
          "&ResultData=" + weblog::EscapeValue(Text(resultData)) + "&SiteID=" + Number8(siteId) +
          "&CurVersion=" + weblog::EscapeValue(Text(curVersion)) + "&ActivityID=" + Number8(activityId) +
          "&VersionID=" + Number8(versionId);
  }
  std::string reply;
  HttpGet(url, reply);
  // Any non-empty reply counts as delivered. HttpGet clears the reply when the transfer fails, so
  // a failure gives -1.
  return reply.empty() ? -1 : 0;
}

// Clears the kept reply first, so a refused or failed query leaves *reply pointing at an empty
// string rather than an older answer. After the new text is assigned, the pointer is taken again
// because the assignment may move the buffer.
int WebLog::Query(const std::string& url, bool valid, std::string& kept, const char** reply) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    kept.clear();
  }
  if (reply) *reply = kept.c_str();
  if (!valid) return -1;
  std::string text;
  int rc = -1;
  // Only -1 is retried; any other non-zero transfer code ends the loop at once and the call
  // returns -1.
  for (int attempt = 0; attempt < 3 && rc == -1; ++attempt) rc = HttpGet(url, text);
  if (rc != 0) return -1;
  std::lock_guard<std::mutex> lock(m_mutex);
  kept = text;
  if (reply) *reply = kept.c_str();
  return 0;
}

// A zero software or language id gives -1 without a request, with *reply already set to the
// emptied text.
int WebLog::QueryTools(const char** reply, int softwareId, int languageId) {
  return Query(ServerBase() + "/QueryTools?LanguageId=" + Number8(languageId) + "&SoftWareID=" + Number8(softwareId),
               softwareId != 0 && languageId != 0, m_toolsReply, reply);
}

int WebLog::QueryDownloader(const char** reply, int softwareId, int languageId, int siteId) {
  return Query(ServerBase() + "/QueryDownloader?LanguageId=" + Number8(languageId) + "&SoftWareID=" +
                   Number8(softwareId) + "&SiteID=" + Number8(siteId),
               softwareId != 0 && languageId != 0 && siteId != 0, m_downloaderReply, reply);
}

// The software id and email are remembered even when a zero id then rejects the call.
int WebLog::ReportLog(int softwareId, const char* email, const char* content, const char* uploadId) {
  RememberFirst(0, softwareId, email);
  if (softwareId == 0) return -1;
  LookUpIpWhenMissing();
  std::string url;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Content is form-encoded, so its spaces arrive as +, while the other values use percent
    // escapes only.
    url = m_serverBase + "/ReportLog?USER_ID=" + weblog::EscapeValue(m_userId) + "&SoftWareID=" + Number8(softwareId) +
          "&Email=" + weblog::EscapeValue(Text(email)) + "&OutIP=" + weblog::EscapeValue(m_publicIp) +
          "&Content=" + weblog::FormEncode(Text(content)) + "&UploadID=" + weblog::EscapeValue(Text(uploadId));
  }
  std::string reply;
  HttpGet(url, reply);
  return reply.empty() ? -1 : 0;
}

int WebLog::SendFeedback(int productId, const char* version, const char* email, const char* subject,
                         const char* content, const char* logId) {
  RememberFirst(0, productId, email);
  // A null content is refused, but a null email, subject, version or log id is sent as an empty
  // field.
  if (productId == 0 || !content) return -1;
  const std::string body = "product_id=" + Number8(productId) + "&useremail=" + weblog::FormEncode(Text(email)) +
                           "&content=" + weblog::FormEncode(content) + "&log_id=" + weblog::FormEncode(Text(logId)) +
                           "&version=" + weblog::FormEncode(Text(version)) +
                           "&subject=" + weblog::FormEncode(Text(subject));
  // proxy.txt is read again on every call, so a change to it takes effect on the next report.
  m_client.SetProxy(Proxy());
  if (m_client.Post(endpoints::Feedback() + "/api/v1/ticket/feedback", "", body) != 0) return -1;
  if (m_client.GetResponseCode() != 200) return -1;
  // Success needs HTTP 200 and the text status":200 somewhere in the body; the body is not parsed
  // beyond that search.
  return m_client.GetResponse().find("status\":200") == std::string::npos ? -1 : 0;
}

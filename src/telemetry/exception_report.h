// Exception reports: one synchronous form post to the alerting service per broken download
// address or package, its outcome only logged.
#pragma once
#include <string>

namespace telemetry {

enum class ExceptionKind {
  TooManyRedirects,   // Url_Too_Many_Redirects
  Md5CheckFail,       // MD5_Check_Fail_Cfg<source>
  HashCheckFail,      // Hash_Check_Fail_Cfg<source>
  Md5HashCheckFail,   // MD5_Hash_Check_Fail_Cfg<source>
};

struct ExceptionReport {
  ExceptionKind kind = ExceptionKind::TooManyRedirects;
  int downloaderId = 0;
  int loadSource = 0;        // the product record's m_nLoadSource
  std::string queryUrl;      // the downloader-info request last built
  std::string urlUsed;       // the address the main download used, ANSI
};

// The form body; both addresses are encoded so their "&", "=" and "?" stay inside "other".
std::string ExceptionReportBody(const ExceptionReport& report);
// "/api/exception/send" on the test origin when TestEnv is on, else on the production one.
std::string ExceptionEndpoint();
// Posts the report and logs the reply; returns the transfer code.
int SendExceptionReport(const ExceptionReport& report);

}  // namespace telemetry

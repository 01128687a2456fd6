/*
 * Builds and sends one exception report. ExceptionReportBody maps the kind to an exception code,
 * adding the load source for the three check-failure kinds. It then joins that code with the
 * downloader id and both encoded addresses. SendExceptionReport posts this body to the address
 * from ExceptionEndpoint and logs the reply.
 */
#include "telemetry/exception_report.h"

#include "net/libcurl_tool.h"
#include "system/endpoints.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "weblog/url_encoding.h"

namespace telemetry {

std::string ExceptionReportBody(const ExceptionReport& r) {
  std::string code;
  switch (r.kind) {
    case ExceptionKind::TooManyRedirects: code = "Url_Too_Many_Redirects"; break;
    // The load source is added as decimal text: loadSource 3 gives MD5_Check_Fail_Cfg3.
    case ExceptionKind::Md5CheckFail: code = "MD5_Check_Fail_Cfg" + std::to_string(r.loadSource); break;
    case ExceptionKind::HashCheckFail: code = "Hash_Check_Fail_Cfg" + std::to_string(r.loadSource); break;
    case ExceptionKind::Md5HashCheckFail: code = "MD5_Hash_Check_Fail_Cfg" + std::to_string(r.loadSource); break;
  }
  return "pid=" + std::to_string(r.downloaderId) + "&type=2&exception_code=" + code +
         "&other=" + weblog::EscapeValue(r.queryUrl) + "," + weblog::EscapeValue(r.urlUsed);
}

std::string ExceptionEndpoint() {
  return (FuntionImpl::IsTestEnv() ? endpoints::ExceptionTest() : endpoints::Exception()) + "/api/exception/send";
}

int SendExceptionReport(const ExceptionReport& report) {
  const std::string endpoint = ExceptionEndpoint();
  const std::string body = ExceptionReportBody(report);
  std::string reply;
  int rc;
  {
    // The tool exists only inside this block, so it is destroyed before the reply is logged.
    CLibcurlTool tool;
    rc = tool.HttpPost(endpoint, body, reply, nullptr);
  }
  // The two log texts differ only by the "1", which tells redirect reports apart from
  // check-failure reports.
  LOG(INFO) << (report.kind == ExceptionKind::TooManyRedirects ? " Send error report1, response is "
                                                               : " Send error report, response is ")
            << reply << ", return " << rc;
  return rc;
}

}  // namespace telemetry

// Exception reports: the body for each kind and the endpoint chosen by TestEnv.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/folders.h"
#include "support/fake_services.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "telemetry/exception_report.h"

namespace {

using telemetry::ExceptionKind;

TEST(ExceptionReport, BodiesForEachKind) {
  struct Case {
    ExceptionKind kind;
    int source;
    const char* code;
  };
  // For the check-failure kinds the code joins the kind's text with the source number, so
  // Md5CheckFail with source 1 gives MD5_Check_Fail_Cfg1, while TooManyRedirects gives the same
  // code whatever the source.
  const Case cases[] = {{ExceptionKind::TooManyRedirects, 1, "Url_Too_Many_Redirects"},
                        {ExceptionKind::Md5CheckFail, 1, "MD5_Check_Fail_Cfg1"},
                        {ExceptionKind::HashCheckFail, 2, "Hash_Check_Fail_Cfg2"},
                        {ExceptionKind::Md5HashCheckFail, 0, "MD5_Hash_Check_Fail_Cfg0"}};
  for (const Case& c : cases) {
    telemetry::ExceptionReport r{c.kind, 501, c.source, "https://u.example/queryDownloader?a=1&b=2", "https://dl.example/p.exe"};
    // The two addresses in other are percent-encoded and joined by a plain comma, so their own ?,
    // &, = and / do not split the form fields.
    EXPECT_EQ(telemetry::ExceptionReportBody(r),
              std::string("pid=501&type=2&exception_code=") + c.code +
                  "&other=https%3A%2F%2Fu.example%2FqueryDownloader%3Fa%3D1%26b%3D2,https%3A%2F%2Fdl.example%2Fp.exe");
  }
  telemetry::ExceptionReport noQuery{ExceptionKind::TooManyRedirects, 7, 0, "", "x"};
  // Empty query text still leaves the comma, giving "other=,x".
  EXPECT_EQ(telemetry::ExceptionReportBody(noQuery), "pid=7&type=2&exception_code=Url_Too_Many_Redirects&other=,x");
}

TEST(ExceptionReport, PostsToProductionOrWithTestEnvToTheTestEndpointAndLogsTheReply) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  qmtest::FakeReportingServices fakes;
  fakes.pointAt(settings);
  qmtest::LogCapture lines;
  // Removing qm_downloader.cfg beside the program makes the first send go to the production
  // endpoint.
  const auto cfg = platform::ProgramPath().parent_path() / "qm_downloader.cfg";
  std::filesystem::remove(cfg);

  telemetry::ExceptionReport r{ExceptionKind::TooManyRedirects, 501, 1, "q?a=1&b", "u"};
  EXPECT_EQ(telemetry::SendExceptionReport(r), 0);
  ASSERT_EQ(fakes.exception.count(), 1u);
  const auto req = fakes.exception.requests()[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.target, "/api/exception/send");
  EXPECT_EQ(req.body, telemetry::ExceptionReportBody(r));
  // ParamOf decodes the field, giving back the raw query and address joined by the comma.
  EXPECT_EQ(qmtest::ParamOf(req.body, "other"), "q?a=1&b,u");
  // The production send logs "report1" while the test-endpoint send logs "report"; both lines
  // carry the reply body and the return value.
  EXPECT_TRUE(lines.hasLine(" Send error report1, response is {\"code\":0}, return 0"));

  // TestEnv=1 in that file's Settings section sends the next report to the test endpoint, so the
  // production count stays at one and the new code reaches the test fake.
  std::ofstream(cfg) << "[Settings]\nTestEnv=1\n";
  r.kind = ExceptionKind::HashCheckFail;
  EXPECT_EQ(telemetry::SendExceptionReport(r), 0);
  std::filesystem::remove(cfg);
  EXPECT_EQ(fakes.exception.count(), 1u);
  ASSERT_EQ(fakes.exceptionTest.count(), 1u);
  EXPECT_EQ(qmtest::ParamOf(fakes.exceptionTest.requests()[0].body, "exception_code"), "Hash_Check_Fail_Cfg1");
  EXPECT_TRUE(lines.hasLine(" Send error report, response is {\"code\":0}, return 0"));

  // Nothing answers on port 1 of the loopback address, so the call returns 7 and the logged
  // response is empty.
  settings.set("endpoints", "exception", "http://127.0.0.1:1");
  EXPECT_EQ(telemetry::SendExceptionReport(r), 7);
  EXPECT_TRUE(lines.hasLine(" Send error report, response is , return 7"));
}

}  // namespace

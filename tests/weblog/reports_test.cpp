// The report operations: what each request carries, its retries, and how replies become results.
#include <gtest/gtest.h>

#include "weblog/client_id.h"
#include "weblog/identity_registry.h"
#include "weblog_fixture.h"

namespace {

using Reports = WebLogFixture;
using qmtest::ParamOf;

// Before any identity exists there is no guid, so the post fails with -1.
TEST_F(Reports, PostUserLogSendsEveryFieldWithValuesEncoded) {
  EXPECT_EQ(log->PostUserLog(10202, 1, "r&d=1", 33, 2, 4, "1.0 beta", "a+b@x.org", 0, 0), -1);  // no guid yet
  ASSERT_EQ(log->GetUserIdentity(nullptr, nullptr), 0);
  fakes.report.answerPath("/AddUserLog", 200, "ok");
  // The reply "ok" makes the post succeed. The target starts with the user id, OP_ID and
  // SoftWareID padded to eight digits, and the e-mail escaped (+ as %2B, @ as %40). ParamOf
  // decodes the other values for comparison.
  ASSERT_EQ(log->PostUserLog(7, 1, "r&d=1 #2", 33, 2, 4, "1.0 beta", "a+b@x.org", 5, 6), 0);
  const auto reqs = fakes.report.requests();
  const std::string target = reqs.back().target;
  ASSERT_EQ(target.rfind("/AddUserLog?USER_ID=1001&OP_ID=00000007&SoftWareID=00000033&RegEmail=a%2Bb%40x.org", 0), 0u)
      << target;
  EXPECT_EQ(ParamOf(target, "ResultData"), "r&d=1 #2");
  EXPECT_EQ(ParamOf(target, "CurVersion"), "1.0 beta");
  EXPECT_EQ(ParamOf(target, "Location"), "Canada");
  EXPECT_EQ(ParamOf(target, "City"), "Montreal");
  EXPECT_EQ(ParamOf(target, "OutIP"), "203.0.113.7");
  EXPECT_EQ(ParamOf(target, "LanguageId"), "00000002");
  EXPECT_EQ(ParamOf(target, "Result"), "00000001");
  EXPECT_EQ(ParamOf(target, "ActivityID"), "00000005");
  EXPECT_EQ(ParamOf(target, "VersionID"), "00000006");
  // The end-of-use report came within a second of the start: a use time of 0 is sent as nothing.
  EXPECT_NE(target.find("&UseTime=&"), std::string::npos);
  fakes.report.answerPath("/AddUserLog", 200, "");
  // An empty reply makes the post fail. A zero operation id, or a zero software id with null
  // strings, also gives -1.
  EXPECT_EQ(log->PostUserLog(7, 1, "", 33, 2, 4, "", "", 0, 0), -1);  // an empty reply is a failure
  EXPECT_EQ(log->PostUserLog(0, 1, "", 33, 2, 4, "", "", 0, 0), -1);
  EXPECT_EQ(log->PostUserLog(7, 1, nullptr, 0, 2, 4, nullptr, nullptr, 0, 0), -1);
}

// QueryTools passes the reply text out, and builds LanguageId and SoftWareID padded to eight
// digits.
TEST_F(Reports, QueriesRetryThreeTimesAndKeepTheirReply) {
  fakes.report.answerPath("/QueryTools", 200, "<tools/>");
  const char* reply = nullptr;
  ASSERT_EQ(log->QueryTools(&reply, 12, 1), 0);
  EXPECT_STREQ(reply, "<tools/>");
  EXPECT_EQ(fakes.report.requests().back().target, "/QueryTools?LanguageId=00000001&SoftWareID=00000012");

  // A 500 reply is tried three times, leaves the reply as an empty string and gives -1. A zero
  // software id fails before any request is sent, so the count stays at 3.
  fakes.report.answerPath("/QueryDownloader", 500, "");
  const std::size_t before = fakes.report.count();
  EXPECT_EQ(log->QueryDownloader(&reply, 12, 1, 3), -1);
  EXPECT_STREQ(reply, "");
  EXPECT_EQ(fakes.report.count() - before, 3u);
  EXPECT_EQ(fakes.report.requests().back().target,
            "/QueryDownloader?LanguageId=00000001&SoftWareID=00000012&SiteID=00000003");
  EXPECT_EQ(log->QueryTools(&reply, 0, 1), -1);
  EXPECT_EQ(fakes.report.count() - before, 3u);
}

// The content is form encoded: a space becomes +, : becomes %3A, & becomes %26, = becomes %3D and
// % becomes %25. A zero id gives -1.
TEST_F(Reports, ReportLogFormEncodesTheContent) {
  fakes.report.answerPath("/ReportLog", 200, "done");
  ASSERT_EQ(log->ReportLog(9, "me@x", "it broke: a&b=c 100%", "up 1"), 0);
  const std::string target = fakes.report.requests().back().target;
  EXPECT_NE(target.find("&Content=it+broke%3A+a%26b%3Dc+100%25&"), std::string::npos) << target;
  EXPECT_EQ(ParamOf(target, "UploadID"), "up 1");
  EXPECT_EQ(ParamOf(target, "OutIP"), "203.0.113.7");
  EXPECT_EQ(log->ReportLog(0, "", "", ""), -1);
}

// Success needs HTTP 200 and a reply holding "status":200 with no space before the number. The
// body is a form with every value encoded and the fields in a fixed order.
TEST_F(Reports, FeedbackSucceedsOnlyOnStatus200InTheReply) {
  struct Case {
    int status;
    const char* reply;
    int result;
  };
  const Case cases[] = {{200, "{\"status\":200,\"id\":1}", 0},
                        {200, "{\"status\": 200}", -1},
                        {200, "{\"status\":500}", -1},
                        {500, "{\"status\":200}", -1}};
  for (const Case& c : cases) {
    fakes.feedback.answer(c.status, c.reply);
    EXPECT_EQ(log->SendFeedback(8, "2.0", "u@x", "Sub ject", "a&b", "L1"), c.result) << c.reply;
  }
  const auto req = fakes.feedback.requests().back();
  EXPECT_EQ(req.target, "/api/v1/ticket/feedback");
  EXPECT_EQ(req.body, "product_id=00000008&useremail=u%40x&content=a%26b&log_id=L1&version=2.0&subject=Sub+ject");
  // A zero product id, or null content, gives -1.
  EXPECT_EQ(log->SendFeedback(0, "", "", "", "x", ""), -1);
  EXPECT_EQ(log->SendFeedback(8, "", "", "", nullptr, ""), -1);
}

// A 200 reply starting with GIF89a gives 0, other text gives -3, an empty reply gives -1, and a
// non-200 status gives -1. The last body shows the label form encoded and the extra fragment
// appended as it was given.
TEST_F(Reports, UniversalAnalyticsEventResults) {
  struct Case {
    int status;
    const char* reply;
    int result;
  };
  const Case cases[] = {{200, "GIF89a", 0}, {200, "<html>", -3}, {200, "", -1}, {404, "GIF", -1}};
  for (const Case& c : cases) {
    fakes.ua.answer(c.status, c.reply);
    EXPECT_EQ(log->SendGAEvent("UA-1", "App", "1.0", "Cat", "Act", "L a&b", "&cd1=x"), c.result) << c.reply;
  }
  EXPECT_EQ(fakes.ua.requests().back().body, "v=1&tid=UA-1&cid=" + weblog::ClientId() +
                                                 "&t=event&ec=Cat&ea=Act&el=L+a%26b&an=App&av=1.0&cd1=x");
  fakes.ua.answer(200, "GIF89a");
  const std::size_t before = fakes.ua.count();
  // An empty app name gives -2 and sends nothing, while a null label is accepted. So only one of
  // the two calls reaches the fake.
  EXPECT_EQ(log->SendGAEvent("UA-1", "", "1.0", "Cat", "Act", "", "&x"), -2);
  EXPECT_EQ(log->SendGAEvent("UA-1", "App", "1.0", "Cat", "Act", nullptr, "&x"), 0);
  EXPECT_EQ(fakes.ua.count() - before, 1u);
}

// When the first IP reply fails, the identity call asks a second time. ReportLog then reuses the
// address it found, with no third lookup.
TEST_F(Reports, TheIpLookupTriesOnceMoreWhenTheFirstReplyIsNoSuccess) {
  fakes.ipcsv.failFirst(1);
  ASSERT_EQ(log->GetUserIdentity(nullptr, nullptr), 0);
  EXPECT_EQ(fakes.ipcsv.count(), 2u);
  fakes.report.answerPath("/ReportLog", 200, "done");
  ASSERT_EQ(log->ReportLog(9, "", "", ""), 0);
  EXPECT_EQ(ParamOf(fakes.report.requests().back().target, "OutIP"), "203.0.113.7");
  EXPECT_EQ(fakes.ipcsv.count(), 2u);  // known now: not looked up again
}

// t2 points at port 1, so its line shows the transfer error. The other targets print name, status
// and body. Exactly one request to t4 carries the fair_play_cert JSON.
TEST_F(Reports, NetworkTestPrintsOneLinePerTarget) {
  settings.set("network_test", "proxy", "");
  for (int i = 1; i <= 6; ++i)
    settings.set("network_test", "t" + std::to_string(i), i == 2 ? "http://127.0.0.1:1/" : fakes.ua.origin() + "/t" + std::to_string(i));
  testing::internal::CaptureStdout();
  EXPECT_EQ(log->RunNetworkTest(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* line : {"t1(200):GIF89a\n", "t2:curl error 7\n", "t3(200):GIF89a\n", "t4(200):GIF89a\n",
                           "t5(200):GIF89a\n", "t6(200):GIF89a\n"})
    EXPECT_NE(out.find(line), std::string::npos) << out;
  std::size_t json = 0;
  for (const auto& r : fakes.ua.requests())
    if (r.target == "/t4") json += r.body.find("\"fair_play_cert\":\"1\"") != std::string::npos;
  EXPECT_EQ(json, 1u);
}

}  // namespace

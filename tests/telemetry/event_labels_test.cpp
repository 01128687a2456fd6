// Computed labels of the vocabulary and the once-per-machine record.
#include <gtest/gtest.h>

#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "telemetry/event_labels.h"

namespace {

TEST(EventLabels, DownloadTimeBuckets) {
  // Seconds fall in ten-second buckets named by their first and last second: 0 is a bucket of its
  // own, 1 to 10 share one, 25 falls in 21 to 30 and 600 in 591 to 600.
  const std::pair<int, const char*> cases[] = {{0, "0s"},         {1, "[1~10s]"},   {5, "[1~10s]"},
                                               {10, "[1~10s]"},   {11, "[11~20s]"}, {20, "[11~20s]"},
                                               {25, "[21~30s]"},  {600, "[591~600s]"}};
  for (const auto& [seconds, label] : cases) EXPECT_EQ(telemetry::DownloadTimeBucket(seconds), label) << seconds;
}

TEST(EventLabels, LanguageNamesAndCloseCodes) {
  EXPECT_STREQ(telemetry::LanguageName(0), "English");
  EXPECT_STREQ(telemetry::LanguageName(9), "Italiano");
  EXPECT_STREQ(telemetry::LanguageName(10), "ChineseTrad");
  EXPECT_STREQ(telemetry::LanguageName(19), "Czech");
  // The out-of-range indexes 20 and -1 give the same name as index 0.
  EXPECT_STREQ(telemetry::LanguageName(20), "English");
  EXPECT_STREQ(telemetry::LanguageName(-1), "English");
  using telemetry::ClosePage;
  struct Case {
    ClosePage page;
    int progress;
    bool failure, started;
    const char* code;
    const char* stage;
  };
  // On the Running page progress picks the stage: 79 is still downloading (close02), 80 to 90 is
  // the MD5 check (close04) and 91 is installing (close03). On the Finish page a failure gives
  // close05, no failure and not started gives close06, and started without failure gives close07
  // with the Starting stage. The Other page gives an empty code and stage.
  const Case cases[] = {
      {ClosePage::Start, 0, false, false, "close01", "BeforeDownload"},
      {ClosePage::Running, 79, false, false, "close02", "Downloading"},
      {ClosePage::Running, 80, false, false, "close04", "Md5Check"},
      {ClosePage::Running, 90, false, false, "close04", "Md5Check"},
      {ClosePage::Running, 91, false, false, "close03", "Installing"},
      {ClosePage::Finish, 100, true, true, "close05", "Installing"},
      {ClosePage::Finish, 100, false, false, "close06", "Installing"},
      {ClosePage::Finish, 100, false, true, "close07", "Starting"},
      {ClosePage::Other, 0, false, false, "", ""},
  };
  for (const Case& c : cases) {
    const auto r = telemetry::CloseReportFor(c.page, c.progress, c.failure, c.started);
    EXPECT_STREQ(r.code, c.code);
    EXPECT_STREQ(r.stage, c.stage);
  }
}

TEST(EventLabels, ThePcEventsAreDueOncePerMachine) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // A fresh settings folder starts with the events due; after MarkPcEventsSent succeeds they are
  // no longer due.
  EXPECT_TRUE(telemetry::PcEventsDue());
  EXPECT_TRUE(telemetry::MarkPcEventsSent());
  EXPECT_FALSE(telemetry::PcEventsDue());
}

}  // namespace

// The worker's texts and figures: command lines, language codes, measurement texts, progress.
#include <gtest/gtest.h>

#include "app/install/download_texts.h"
#include "app/install/install_command_line.h"
#include "app/install/installer_language.h"
#include "app/install/update_progress.h"
#include "recording_window.h"
#include "system/quoted_value.h"
#include "telemetry/event_recorder.h"

namespace {

// The expected command line begins with a space so it can follow the program path. The /LOG switch
// appears only when a log path is given.
TEST(InstallerCommandLine, QuotesFolderAndLogAndRefusesWhatWouldBreakTheQuotes) {
  EXPECT_EQ(app::InstallerCommandLine(L"C:\\Program Files\\Quillmark\\QmDemo", L"jp",
                                      L"C:\\Temp\\QmDemo_Setup_20261217090507.log", L"\"Setup_abc12.exe\""),
            L" /VERYSILENT /SP- /NORESTART /DIR=\"C:\\Program Files\\Quillmark\\QmDemo\" /LANG=jp"
            L" /LOG=\"C:\\Temp\\QmDemo_Setup_20261217090507.log\" /sptrack \"Setup_abc12.exe\"");
  EXPECT_EQ(app::InstallerCommandLine(L"D:\\Q", L"en", std::nullopt, L"null"),
            L" /VERYSILENT /SP- /NORESTART /DIR=\"D:\\Q\" /LANG=en /sptrack null");
  // A quote would let the rest of the folder become installer switches; a trailing backslash
  // would escape the closing quote.
  for (const wchar_t* folder : {L"C:\\x\" /SUPPRESSMSGBOXES /DIR=\"C:\\evil", L"C:\\Programs\\QmDemo\\", L""})
    EXPECT_EQ(app::InstallerCommandLine(folder, L"en", std::nullopt, L"null"), std::nullopt) << folder;
  // A quote in the log path is refused just as one in the folder is.
  EXPECT_EQ(app::InstallerCommandLine(L"C:\\ok", L"en", L"C:\\Temp\\\"x.log", L"null"), std::nullopt);
  EXPECT_EQ(FuntionImpl::QuotedValue(L"C:\\a b"), L"\"C:\\a b\"");
}

TEST(InstallerCommandLine, LogNameAndTrackingArgument) {
  // The last time field, 999, does not appear in the name; only year through seconds do.
  EXPECT_EQ(app::SetupLogFileName(L"QmDemo", {2026, 1, 2, 3, 4, 5, 999}), L"QmDemo_Setup_20260102030405.log");
  // The result is the file name alone, in quotes. Setup.exe below gives null even though its
  // folder name contains an underscore.
  EXPECT_EQ(app::TrackingArgument("/opt/qm/Setup_abc12.exe"), L"\"Setup_abc12.exe\"");
  EXPECT_EQ(app::TrackingArgument("/opt/qm_dir/Setup.exe"), L"null") << "only the file name counts";
  EXPECT_EQ(app::TrackingArgument("/opt/qm/a_\"b.exe"), L"null") << "a name that cannot be quoted is not sent";
}

TEST(InstallerLanguage, CodesByLanguageAndProduct) {
  const struct {
    EnumLanguage language;
    int downloaderId;
    const wchar_t* code;
  } cases[] = {
      {LANGUAGE_ENGLISH, 501, L"en"},         {LANGUAGE_JAPANESE, 501, L"ja"},
      {LANGUAGE_JAPANESE, 117, L"jp"},        {LANGUAGE_JAPANESE, 120, L"jp"},
      {LANGUAGE_JAPANESE, 121, L"ja"},        {LANGUAGE_JAPANESE, 125, L"jp"},
      {LANGUAGE_JAPANESE, 126, L"ja"},        {LANGUAGE_ENGLISH, 120, L"en"},
      {LANGUAGE_CHINESE, 501, L"zhcn"},       {LANGUAGE_CHINESE_TRAD, 501, L"zhtw"},
      {LANGUAGE_SWEDISH, 501, L"se"},         {LANGUAGE_CZECH, 501, L"cz"},
      {static_cast<EnumLanguage>(20), 501, L"en"}, {static_cast<EnumLanguage>(-1), 501, L"en"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(app::InstallerLanguageCode(c.language, c.downloaderId), c.code)
        << c.language << " " << c.downloaderId;
  // The table code for Japanese is ja, whatever the product.
  EXPECT_STREQ(app::InstallerLanguageTableCode(LANGUAGE_JAPANESE), L"ja");
}

TEST(DownloadTexts, DurationBucketsAndSpeed) {
  const struct {
    std::int64_t seconds;
    const char* bucket;
  } cases[] = {{0, "0s"}, {1, "[1~10s]"}, {7, "[1~10s]"}, {10, "[1~10s]"}, {11, "[11~20s]"}, {20, "[11~20s]"},
               {21, "[21~30s]"}, {100, "[91~100s]"}, {101, "[101~110s]"}};
  for (const auto& c : cases) EXPECT_EQ(app::DurationBucket(c.seconds), c.bucket) << c.seconds;

  // 10 × 1024 × 1024 bytes over 4000 gives 2.50, so a megabyte is 1024 × 1024 bytes and the time
  // counts thousandths of a second.
  EXPECT_EQ(app::DownloadSpeedText(10 * 1024 * 1024, 4000), "2.50MB/s");
  EXPECT_EQ(app::DownloadSpeedText(1024 * 1024, 0), "0.00MB/s") << "no time measured: no infinite speed";
  // Extra decimals are cut, not rounded: 12.349 gives 12.34, and a whole number shows no decimals.
  EXPECT_EQ(app::CutToTwoDecimals(12.349), "12.34");
  EXPECT_EQ(app::CutToTwoDecimals(400), "400");
}

// Without the toolkit, the main package spans 0 to 80. With it, count 0 gives the main package 0
// to 40, and companion n of r records starts at 40 + (n − 1) × 40 / r with width 40 / r. Three
// records, or a count above the records, fall back to 0 to 80 in these cases.
TEST(UpdateProgress, SharesOfMainPackageAndCompanions) {
  const struct {
    bool toolkit;
    int count;
    std::size_t records;
    app::ProgressSpan span;
  } cases[] = {
      {false, 0, 0, {0, 80}}, {false, 1, 2, {0, 80}}, {true, 0, 2, {0, 40}},  {true, 1, 1, {40, 40}},
      {true, 1, 2, {40, 20}}, {true, 2, 2, {60, 20}}, {true, 1, 3, {0, 80}},  {true, 2, 1, {0, 80}},
      {true, 3, 3, {0, 80}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::ProgressSpanFor(c.toolkit, c.count, c.records), c.span) << c.toolkit << c.count << c.records;
}

TEST(UpdateProgress, PostsPercentagesAndKeepsTheMainPackageSize) {
  telemetry::ScopedEventRecorder events;
  apptest::RecordingWindow window;
  window.shared.isToolkit = true;
  for (int pid : {1, 2}) {
    services::CompanionRecord r;
    r.pid = pid;
    window.companions.append(r, L"/tmp/x");
  }
  const std::int64_t mb = 1024 * 1024;
  app::UpdateProgress(window, 5, 0);  // no length yet: nothing to show, nothing to divide by
  // Count 0 with the toolkit uses 0 to 40, so 0 of 3 MB posts 0 and 3 of 3 MB posts 40.
  app::UpdateProgress(window, 0, 3 * mb);
  app::UpdateProgress(window, 3 * mb, 3 * mb);
  // Count 1 of two companions uses 40 to 60, so 1 of 2 MB posts 50 and 2 of 2 MB posts 60.
  window.shared.toolkitCount = 1;
  app::UpdateProgress(window, mb, 2 * mb);
  app::UpdateProgress(window, 2 * mb, 2 * mb);
  // Count 2 uses 60 to 80, so the finished companion posts 80.
  window.shared.toolkitCount = 2;
  app::UpdateProgress(window, 2 * mb, 2 * mb);
  // A negative received count is not clamped: -5 bytes of 2 MB gives 59.
  app::UpdateProgress(window, -5, 2 * mb);
  std::vector<std::uintptr_t> percents;
  for (const auto& m : window.posted()) {
    EXPECT_EQ(m.message, app::WM_DOWNLOAD_PROGRESS);
    percents.push_back(m.wParam);
  }
  EXPECT_EQ(percents, (std::vector<std::uintptr_t>{0, 40, 50, 60, 80, 59}));
  // Only the main package's first report sets the size; the companions' never do.
  EXPECT_EQ(window.shared.packageTotalBytes.load(), static_cast<std::uint64_t>(3 * mb));
  // The main package size is reported once as a telemetry event, in MB with two decimals.
  EXPECT_EQ(events.events(), (std::vector<telemetry::RecordedEvent>{{"Other", "PackageSize", "3.00MB", false}}));
}

}  // namespace

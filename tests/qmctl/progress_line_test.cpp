// The progress line fits the terminal and never shows what is not so.
#include <gtest/gtest.h>

#include "app/qmctl/progress_line.h"

namespace {

using qmctl::FormatProgress;
using qmctl::ProgressView;
using Phase = ProgressView::Phase;
// The expected texts are byte counts and speeds divided by this; for example 154 * kMiB + kMiB / 5
// bytes shows as 154.2.
constexpr std::int64_t kMiB = 1048576;

TEST(QmctlProgress, LinesFitTheWidthAndSayOnlyWhatIsTrue) {
  const std::string longName = "DemoStudio_Professional_Edition_2026_full_offline_setup_x64.exe";
  struct Case {
    const char* name;
    ProgressView view;
    int columns;
    std::string expected;
  };
  const Case cases[] = {
      {"wide terminal", {"pkg.exe", 154 * kMiB + kMiB / 5, 512 * kMiB, 12.3 * kMiB, 0, Phase::Running}, 80,
       "pkg.exe  30.1%  154.2/512.0 MiB  12.3 MiB/s  0:29 left"},
      {"long name cut to the width", {longName, 154 * kMiB, 512 * kMiB, 12.3 * kMiB, 0, Phase::Running}, 80,
       "DemoStudio_Professional_Editi...  30.0%  154.0/512.0 MiB  12.3 MiB/s  0:29 left"},
      {"50 columns: name gives way", {longName, 154 * kMiB, 512 * kMiB, 12.3 * kMiB, 0, Phase::Running}, 50,
       "30.0%  154.0/512.0 MiB  12.3 MiB/s  0:29 left"},
      {"30 columns: time and speed give way", {longName, 154 * kMiB, 512 * kMiB, 12.3 * kMiB, 0, Phase::Running}, 30,
       "30.0%  154.0/512.0 MiB"},
      {"bytes taken back: no negative speed", {"a.bin", kMiB, 2 * kMiB, -0.01, 0, Phase::Running}, 80,
       "a.bin  50.0%  1.0/2.0 MiB  0.0 MiB/s  --:-- left"},
      {"unfinished is never 100 %", {"a.bin", 2 * kMiB - 1, 2 * kMiB, kMiB, 0, Phase::Running}, 80,
       "a.bin  99.9%  2.0/2.0 MiB  1.0 MiB/s  0:00 left"},
      {"failed run: no time left", {"a.bin", kMiB, 4 * kMiB, 3.0 * kMiB, 0, Phase::Stopped}, 80,
       "a.bin  25.0%  1.0/4.0 MiB  stopped"},
      {"finished: total, time and average", {"a.bin", 512 * kMiB, 512 * kMiB, 12.2 * kMiB, 42, Phase::Done}, 80,
       "a.bin  100.0%  512.0 MiB in 0:42  12.2 MiB/s average"},
      {"UTF-8 name cut between characters",
       {"\xE6\xBC\x94\xE7\xA4\xBA\xE6\xBC\x94\xE7\xA4\xBA\xE6\xBC\x94\xE7\xA4\xBA.exe", kMiB, 4 * kMiB, 0, 0, Phase::Stopped},
       40, "\xE6\xBC\x94\xE7\xA4\xBA...  25.0%  1.0/4.0 MiB  stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = FormatProgress(c.view, c.columns);
    EXPECT_EQ(line, c.expected);
    // The line must stay below the column count, not merely reach it; the 80-column long-name line
    // is 79 bytes. size() counts bytes, so the UTF-8 case is measured in bytes too: 38 of 40.
    EXPECT_LT(line.size(), static_cast<std::size_t>(c.columns));
  }
}

// Seconds print as m:ss and, from an hour up, as h:mm:ss; 3723 s is 1 h 2 min 3 s. A negative
// count gives the same "--:--" that the progress line shows when speed is not positive.
TEST(QmctlProgress, DurationsReadAsClockTimes) {
  EXPECT_EQ(qmctl::Duration(7), "0:07");
  EXPECT_EQ(qmctl::Duration(754), "12:34");
  EXPECT_EQ(qmctl::Duration(3723), "1:02:03");
  EXPECT_EQ(qmctl::Duration(-1), "--:--");
}

}  // namespace

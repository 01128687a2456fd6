// Labels of the vocabulary that are computed rather than fixed, and the once-per-machine record.
#pragma once
#include <string>

namespace telemetry {

// The "SetLanguage" label of a UI language value; "English" outside 0..19.
const char* LanguageName(int language);
// The "DownloadTime" category's ten-second bucket: "0s", "[1~10s]", "[11~20s]", ...
std::string DownloadTimeBucket(int seconds);

enum class ClosePage { Start, Running, Finish, Other };
struct CloseReport {
  const char* code;   // label of ("CrashRate", "Close"); empty for no known state
  const char* stage;  // core function of the close Keypoint record
};
// The close code for the page shown, the progress value (0..100), whether the finish page shows its
// failure control, and whether the product start was requested.
CloseReport CloseReportFor(ClosePage page, int progress, bool failureVisible, bool startRequested);

// The three "PC" events are due when HKLM "SOFTWARE\Quillmark\Downloader2.5.0" "GA_PC" is empty or absent.
bool PcEventsDue();
// Records that they were sent ("GA_PC" = "1"); false when the registry refused.
bool MarkPcEventsSent();

}  // namespace telemetry

/*
 * Computes the telemetry labels that depend on values. It covers language names, ten-second
 * download-time buckets and the close code with its stage for the page the user closed. It also
 * keeps a once-per-machine record in HKLM: the PC events are due until MarkPcEventsSent writes
 * "1".
 */
#include "telemetry/event_labels.h"

#include <cstdio>

#include "platform/registry.h"
#include "telemetry/event_names.h"

namespace telemetry {

const char* LanguageName(int language) {
  static const char* const kNames[] = {"English", "Japanese",    "Chinese", "Spanish",    "German",
                                       "French",  "Russian",     "Portuguese", "Arabic",  "Italiano",
                                       "ChineseTrad", "Korean",  "Nederlands", "Indonesian", "Turkish",
                                       "Hindi",   "Thai",        "Malay",   "Swedish",    "Czech"};
  // The table has 20 names; any index outside it falls back to "English".
  return language >= 0 && language < 20 ? kNames[language] : "English";
}

std::string DownloadTimeBucket(int seconds) {
  char text[48];
  // Examples: 10 gives q 1, r 0, so "[1~10s]"; 15 gives q 1, r 5, so "[11~20s]"; 20 also gives
  // "[11~20s]". A negative count such as -5 gives q 0, r -5, so "[1~10s]".
  const int q = seconds / 10, r = seconds % 10;
  if (seconds == 0)
    std::snprintf(text, sizeof text, "%ds", seconds);
  else if (r == 0)
    std::snprintf(text, sizeof text, "[%d~%ds]", 10 * (q - 1) + 1, 10 * q);
  else
    std::snprintf(text, sizeof text, "[%d~%ds]", 10 * q + 1, 10 * (q + 1));
  return text;
}

CloseReport CloseReportFor(ClosePage page, int progress, bool failureVisible, bool startRequested) {
  switch (page) {
    case ClosePage::Start: return {names::kClose01, names::kBeforeDownload};
    case ClosePage::Running:
      // Below 80 counts as downloading, 80 to 90 as MD5 checking, and above 90 as installing; for
      // example, 85 gives close04.
      if (progress < 80) return {names::kClose02, names::kDownloadingFunc};
      if (progress <= 90) return {names::kClose04, names::kMd5Check};
      return {names::kClose03, names::kInstalling};
    case ClosePage::Finish:
      // A visible failure wins over a requested start.
      if (failureVisible) return {names::kClose05, names::kInstalling};
      if (startRequested) return {names::kClose07, names::kStarting};
      return {names::kClose06, names::kInstalling};
    case ClosePage::Other: break;
  }
  // Other, and any value outside the enum, gives empty code and stage.
  return {"", ""};
}

bool PcEventsDue() {
  auto key = platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, names::kOncePerMachineKey);
  // A key that cannot be opened counts as never sent.
  if (!key) return true;
  const auto value = key->ReadText(names::kOncePerMachineValue);
  // A missing or empty value means due; any non-empty text counts as sent.
  return !value || value->empty();
}

bool MarkPcEventsSent() {
  auto key = platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, names::kOncePerMachineKey);
  // Creating the key and writing the value must both succeed for true.
  return key && key->WriteText(names::kOncePerMachineValue, L"1") == platform::RegistryResult::Ok;
}

}  // namespace telemetry

// "galog.json" in the working folder: the date of the last run that counted as new and the tools
// version of the last process that built a funnel body. Keys of others survive every rewrite.
#pragma once
#include <filesystem>
#include <string>

#include <json/json.h>

namespace telemetry {

struct CalendarDate {
  int year = 0, month = 0, day = 0;
};

// True (and the file dated today) when the file is missing, unreadable or dated another day.
bool IsFirstRunToday(const std::filesystem::path& file, const CalendarDate& today);
// Writes "version" when it is missing, null or different; leaves the file alone otherwise.
void UpdateVersionRecord(const std::filesystem::path& file, const std::string& version);

// The parsed object; an empty object when the file is missing or not a JSON object.
Json::Value ReadGalog(const std::filesystem::path& file, bool* readable = nullptr);
Json::Value ParseGalog(const std::string& text, bool* readable = nullptr);
// Whether the record carries this date ("year", "month", "day" as integers; others count as 0).
bool IsDatedOn(const Json::Value& root, const CalendarDate& day);
// The text written to the file.
std::string GalogText(const Json::Value& root);
// Replaces the file as a whole (a new file renamed over the old), so a crash mid-write leaves the
// old file or the new one, never half of one. False when it could not be written.
bool WriteGalog(const std::filesystem::path& file, const Json::Value& root);

}  // namespace telemetry

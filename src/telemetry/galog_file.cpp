/*
 * Reads, checks and rewrites the galog JSON record. ReadGalog loads the file and ParseGalog
 * accepts only a JSON object, reporting success through readable. IsFirstRunToday and
 * UpdateVersionRecord read the whole object, change only their own keys and pass it to WriteGalog.
 * WriteGalog writes a numbered temporary file beside the target and renames it over the target.
 */
#include "telemetry/galog_file.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>

namespace telemetry {
namespace {

int IntMember(const Json::Value& root, const char* key) {
  const Json::Value& v = root[key];
  // A missing key or a string value such as "5" counts as 0, so such a record never matches a real
  // date.
  return v.isInt() ? v.asInt() : 0;
}

// Each write takes its own serial, so two writes in this process never share a temporary file
// name.
std::atomic<unsigned> g_writeSerial{0};

}  // namespace

Json::Value ParseGalog(const std::string& s, bool* readable) {
  if (readable) *readable = false;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(s.data(), s.data() + s.size(), &root, &errors) || !root.isObject())
    return Json::Value(Json::objectValue);
  if (readable) *readable = true;
  return root;
}

Json::Value ReadGalog(const std::filesystem::path& file, bool* readable) {
  if (readable) *readable = false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Json::Value(Json::objectValue);
  std::ostringstream text;
  text << in.rdbuf();
  return ParseGalog(text.str(), readable);
}

bool IsDatedOn(const Json::Value& root, const CalendarDate& day) {
  return IntMember(root, "year") == day.year && IntMember(root, "month") == day.month &&
         IntMember(root, "day") == day.day;
}

std::string GalogText(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  return Json::writeString(builder, root) + "\n";
}

bool WriteGalog(const std::filesystem::path& file, const Json::Value& root) {
  const std::string text = GalogText(root);
  std::filesystem::path temp = file;
  // For example, galog.json is first written as galog.json.tmp0, and the next write uses
  // galog.json.tmp1.
  temp += ".tmp" + std::to_string(g_writeSerial++);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  // A failed rename leaves the old file as it was; the temporary file is removed so it does not
  // stay behind.
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

bool IsFirstRunToday(const std::filesystem::path& file, const CalendarDate& today) {
  bool readable = false;
  Json::Value root = ReadGalog(file, &readable);
  // Only a readable record carrying today's date counts as seen. Otherwise the date is stamped
  // into whatever was read, or into an empty object, and the other keys are kept.
  if (readable && IsDatedOn(root, today)) return false;
  root["year"] = today.year;
  root["month"] = today.month;
  root["day"] = today.day;
  // The write result is not checked, so the run still counts as new when the file cannot be
  // written.
  WriteGalog(file, root);
  return true;
}

void UpdateVersionRecord(const std::filesystem::path& file, const std::string& version) {
  Json::Value root = ReadGalog(file);
  const Json::Value& current = root["version"];
  if (current.isString() && current.asString() == version) return;
  root["version"] = version;
  WriteGalog(file, root);
}

}  // namespace telemetry

/*
 * Builds and appends the start log line: FormatStartRecord joins the fields, quoting the working
 * folder and each argument, UtcNow supplies the timestamp, and AppendStartRecord appends one line
 * to the log in the given folder.
 */
#include "product/start_record.h"

#include <ctime>
#include <fstream>

namespace demo {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string FormatStartRecord(const StartRecord& record) {
  std::string line = "time=" + record.time + " user=" + record.user + " uid=" + std::to_string(record.uid) +
                     " cwd=" + Quoted(record.workingDir) + " args=[";
  for (std::size_t i = 0; i < record.args.size(); ++i) line += (i ? ", " : "") + Quoted(record.args[i]);
  return line + "]";
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  // If gmtime fails, the buffer stays empty and so does the time field.
  if (const std::tm* utc = std::gmtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
  return text;
}

bool AppendStartRecord(const std::filesystem::path& folder, const StartRecord& record) {
  std::ofstream out(folder / kStartLogName, std::ios::app);
  out << FormatStartRecord(record) << '\n';
  out.close();
  // Checked after close, so a failure to open, write or flush all give false.
  return static_cast<bool>(out);
}

}  // namespace demo

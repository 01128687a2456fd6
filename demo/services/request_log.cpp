/*
 * Writes and reads the request logs. RequestLogs::poll turns each recorded request into one
 * compact JSON line, appending only the requests past the count already written. SummarizeLogs
 * later reads those lines back, counts them and pulls the event names out of each request's target
 * and body with EventNames.
 */
#include "request_log.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <optional>

#include "support/fake_services.h"

namespace demo {
namespace {

// Walks objects and arrays depth-first, taking the string value of every event_action key at any
// depth; a non-string event_action is searched into instead, and members are visited in
// getMemberNames order.
void CollectActions(const Json::Value& value, std::vector<std::string>& out) {
  if (value.isObject()) {
    for (const std::string& key : value.getMemberNames()) {
      const Json::Value& member = value[key];
      if (key == "event_action" && member.isString())
        out.push_back(member.asString());
      else
        CollectActions(member, out);
    }
  } else if (value.isArray()) {
    for (const Json::Value& item : value) CollectActions(item, out);
  }
}

// A parse failure yields nullopt; the error text is dropped.
std::optional<Json::Value> ParseJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return std::nullopt;
  return value;
}

}  // namespace

// Empty indentation keeps the whole object on one line, and newlines inside the body are escaped
// in the JSON string, which the line-by-line reading in SummarizeLogs relies on.
std::string RequestLine(const qmtest::HttpRequest& request) {
  Json::Value line;
  line["method"] = request.method;
  line["target"] = request.target;
  line["body"] = request.body;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, line);
}

std::vector<std::string> EventNames(const std::string& target, const std::string& body) {
  std::vector<std::string> names;
  if (const auto q = target.find('?'); q != std::string::npos) {
    // A non-empty en parameter of the query comes first, ahead of any names found in the body.
    const std::string en = qmtest::ParamOf(target.substr(q), "en");
    if (!en.empty()) names.push_back(en);
  }
  if (!body.empty())
    if (auto json = ParseJson(body)) CollectActions(*json, names);
  return names;
}

std::vector<LogSummary> SummarizeLogs(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  std::vector<LogSummary> out;
  for (const std::string& name : names) {
    LogSummary summary{name, 0, {}};
    std::ifstream in(dir / (name + ".log"));
    for (std::string text; std::getline(in, text);) {
      const auto line = ParseJson(text);
      // Lines that don't parse as a JSON object are skipped and not counted as requests.
      if (!line || !line->isObject()) continue;
      ++summary.requests;
      for (std::string& e : EventNames((*line)["target"].asString(), (*line)["body"].asString()))
        summary.events.push_back(std::move(e));
    }
    out.push_back(std::move(summary));
  }
  return out;
}

void PrintSummary(std::ostream& out, const std::vector<LogSummary>& summary) {
  for (const LogSummary& s : summary) {
    out << s.service << ": " << s.requests << (s.requests == 1 ? " request" : " requests") << '\n';
    if (s.events.empty()) continue;
    out << "  events:";
    for (std::size_t i = 0; i < s.events.size(); ++i) out << (i ? ", " : " ") << s.events[i];
    out << '\n';
  }
}

bool RequestLogs::poll() {
  bool ok = true;
  for (Log& log : m_logs) {
    const std::vector<qmtest::HttpRequest> requests = log.source();
    // The source returns the full list each time; written counts the requests already in the file,
    // so only the tail beyond it is appended.
    if (requests.size() <= log.written) continue;
    std::ofstream out(m_dir / (log.name + ".log"), std::ios::app);
    for (std::size_t i = log.written; i < requests.size(); ++i) out << RequestLine(requests[i]) << '\n';
    out.close();
    if (!out) {
      ok = false;  // tried again at the next poll rather than dropped
      continue;
    }
    log.written = requests.size();
  }
  return ok;
}

std::vector<std::string> RequestLogs::names() const {
  std::vector<std::string> out;
  for (const Log& log : m_logs) out.push_back(log.name);
  return out;
}

}  // namespace demo

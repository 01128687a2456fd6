// The analytics collector's document (version "2.0") made from a flat funnel body.
#pragma once
#include <cstdint>
#include <string>

#include <json/json.h>

namespace weblog {

struct CollectorIdentity {
  std::string uid;         // machine id
  std::string sessionId;
  std::string osVersion;   // product name and " x64" / " x32"
};

// A body that does not parse still yields a document: every member falls back to its default.
Json::Value BuildCollectorDocument(const std::string& body, const CollectorIdentity& identity, std::int64_t ts);

// Indented JSON text as the collector receives it.
std::string StyledText(const Json::Value& value);

}  // namespace weblog

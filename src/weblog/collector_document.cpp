/*
 * Parses the caller's flat JSON body and copies its members into a nested document. The document
 * has a "common" block with the caller's identity, an optional "start" block, "actions", an
 * optional "monitor" block and the timestamp. A member missing from the body gets a fallback:
 * empty string, zero, 64-bit zero or null.
 */
#include "weblog/collector_document.h"

#include <memory>

namespace weblog {
namespace {

class Body {
 public:
  // Text that does not parse, or parses to something other than an object, becomes an empty
  // object, so every take returns its fallback.
  explicit Body(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &m_root, &errors) || !m_root.isObject())
      m_root = Json::Value(Json::objectValue);
  }
  bool has(const char* key) const { return m_root.isMember(key); }
  // Copies the member's value whatever its type. The fallback applies only when the key is absent,
  // so an explicit null stays null.
  Json::Value take(const char* key, const Json::Value& fallback) const {
    return has(key) ? m_root[key] : fallback;
  }

 private:
  Json::Value m_root;
};

const Json::Value kEmpty("");
const Json::Value kNull;
const Json::Value kZero(0);
const Json::Value kZero64(Json::Int64(0));

}  // namespace

Json::Value BuildCollectorDocument(const std::string& text, const CollectorIdentity& identity, std::int64_t ts) {
  const Body body(text);
  Json::Value doc(Json::objectValue);
  Json::Value& common = doc["common"];
  common["uid"] = identity.uid;
  common["session_id"] = identity.sessionId;
  common["pid"] = body.take("pid", kZero);
  common["brand"] = body.take("brand", kEmpty);
  common["model"] = body.take("model", kEmpty);
  common["channel"] = body.take("channel", kEmpty);
  common["is_new"] = body.take("is_new", kZero);
  // These two values are fixed whatever the body holds.
  common["mac"] = "";
  common["os"] = "Win";
  common["os_version"] = identity.osVersion;
  common["product"] = body.take("product", kEmpty);
  common["product_version"] = body.take("product_version", kEmpty);
  common["email"] = body.take("email", kEmpty);
  common["phone"] = body.take("phone", kEmpty);
  common["is_vip"] = body.take("is_vip", kNull);
  common["is_login"] = body.take("is_login", kNull);
  common["user_id"] = body.take("user_id", kNull);
  common["cross_end_id"] = body.take("cross_end_id", kNull);
  common["source_type"] = body.take("source_type", kNull);
  common["rnclid"] = body.take("rnclid", kNull);
  common["tools_version"] = body.take("tools_version", kEmpty);
  common["tools_lang"] = body.take("tools_lang", kEmpty);
  common["kit_type"] = body.take("kit_type", kEmpty);
  // "start" appears only when the body has "entry". "actions" is always written, and is null when
  // absent.
  if (body.has("entry")) doc["start"]["entry"] = body.take("entry", kEmpty);
  doc["actions"] = body.take("actions", kNull);
  // The monitor block is built only when "monitor_type" is present. Its fields come from flat keys
  // with the "monitor_" prefix; for example, "monitor_main_pid" becomes param.ext.parent_pid.
  if (body.has("monitor_type")) {
    Json::Value& monitor = doc["monitor"];
    monitor["monitor_type"] = body.take("monitor_type", kEmpty);
    monitor["guid"] = body.take("monitor_guid", kEmpty);
    Json::Value& param = monitor["param"];
    param["start_time"] = body.take("monitor_start_time", kZero64);
    param["error_time"] = body.take("monitor_error_time", kZero64);
    param["line_id"] = body.take("monitor_line_id", kZero);
    param["error_code"] = body.take("monitor_error_code", kEmpty);
    param["total_memory"] = body.take("monitor_total_memory", kEmpty);
    param["remain_memory"] = body.take("monitor_remain_memory", kEmpty);
    param["ext"]["parent_pid"] = body.take("monitor_main_pid", kZero);
    param["ext"]["pid"] = body.take("monitor_sub_pid", kZero);
    param["ext"]["ext_others"] = body.take("monitor_ext1", kEmpty);
    param["user_ext"] = body.take("monitor_user_ext", kEmpty);
  }
  doc["ts"] = Json::Int64(ts);
  return doc;
}

std::string StyledText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // Uses three-space indentation instead of the writer's default.
  builder["indentation"] = "   ";
  return Json::writeString(builder, value);
}

}  // namespace weblog

/*
 * Wraps the JSON reader so callers get one parse result and member reads that never fail. Member
 * finds a key, and IntMember, TextMember and ArrayMember turn anything unexpected into 0, empty
 * text or an empty array.
 */
#include "services/json_reply.h"

#include <memory>

namespace services {

JsonParse ParseJson(std::string_view text) {
  JsonParse parse;
  Json::CharReaderBuilder builder;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // Parsing between a begin and an end pointer takes the view's exact length, so the text needs no
  // terminating NUL.
  parse.ok = reader->parse(text.data(), text.data() + text.size(), &parse.root, &parse.errors);
  return parse;
}

const Json::Value& Member(const Json::Value& object, const char* key) {
  // Static, so the returned reference stays valid after the function returns.
  static const Json::Value null;
  if (!object.isObject()) return null;
  const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : null;
}

int IntMember(const Json::Value& object, const char* key) {
  const Json::Value& v = Member(object, key);
  // A value the reader does not call convertible to int, such as a string, reads 0 instead of
  // reaching asInt.
  return v.isConvertibleTo(Json::intValue) ? v.asInt() : 0;
}

std::string TextMember(const Json::Value& object, const char* key) {
  const Json::Value& v = Member(object, key);
  return v.isString() || v.isNumeric() || v.isBool() ? v.asString() : std::string();
}

const Json::Value& ArrayMember(const Json::Value& object, const char* key) {
  static const Json::Value empty(Json::arrayValue);
  const Json::Value& v = Member(object, key);
  return v.isArray() ? v : empty;
}

}  // namespace services
